#pragma once

// A light handle on one element of a parsed XmlMarkup, with its attribute table read on demand.
// Used on the UI thread with its markup.

#include <cstdint>

namespace ui {

class XmlMarkup;

class XmlMarkupNode {
 public:
  // Further attributes of an element are left out of the table.
  static constexpr int kMaxAttributes = 64;

  XmlMarkupNode(const XmlMarkup* markup, int32_t element);

  void ReadAttributes();

  int32_t element() const { return element_; }
  int attribute_count() const { return attribute_count_; }
  const wchar_t* GetName() const;
  // i below attribute_count().
  const wchar_t* GetAttributeName(int i) const;
  const wchar_t* GetAttributeValue(int i) const;

 private:
  struct Attribute {
    uint32_t name;
    uint32_t value;
  };

  int32_t element_;
  int attribute_count_ = 0;
  Attribute attributes_[kMaxAttributes] = {};
  const XmlMarkup* markup_;
};

}  // namespace ui
