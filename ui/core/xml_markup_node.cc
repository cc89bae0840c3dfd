#include "ui/core/xml_markup_node.h"

#include <cwchar>

#include "ui/core/xml_markup.h"

namespace ui {

namespace {

bool IsBlank(wchar_t c) {
  return c >= 1 && c <= 32;
}

}  // namespace

XmlMarkupNode::XmlMarkupNode(const XmlMarkup* markup, int32_t element)
    : element_(element), markup_(markup) {}

const wchar_t* XmlMarkupNode::GetName() const {
  return markup_ ? markup_->GetName(static_cast<uint32_t>(element_)) : L"";
}

const wchar_t* XmlMarkupNode::GetAttributeName(int i) const {
  return markup_->text() + attributes_[i].name;
}

const wchar_t* XmlMarkupNode::GetAttributeValue(int i) const {
  return markup_->text() + attributes_[i].value;
}

// Inside a parsed start tag every name and value is a terminated string with only blanks
// between them, so the scan steps from string to string up to the element's data.
void XmlMarkupNode::ReadAttributes() {
  attribute_count_ = 0;
  if (!markup_ || !markup_->text() || element_ <= 0 ||
      static_cast<uint32_t>(element_) >= markup_->count()) {
    return;
  }
  const wchar_t* text = markup_->text();
  const XmlElement& element = markup_->elements()[element_];
  size_t end = element.data;
  size_t position = element.start;
  while (attribute_count_ < kMaxAttributes) {
    position += std::wcslen(text + position) + 1;
    while (position < end && IsBlank(text[position])) {
      ++position;
    }
    if (position >= end || text[position] == L'>') {
      return;
    }
    size_t name = position;
    position += std::wcslen(text + position) + 1;
    while (position < end && IsBlank(text[position])) {
      ++position;
    }
    if (position >= end || text[position] != L'"') {
      return;
    }
    ++position;
    attributes_[attribute_count_++] = {static_cast<uint32_t>(name),
                                       static_cast<uint32_t>(position)};
  }
}

}  // namespace ui
