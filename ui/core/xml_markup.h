#pragma once

// The framework's small XML parser for skins: the document is kept as one wide text and parsed in
// place (names, values and data terminated and decoded inside it), with a flat element table.
// Belongs to one skin builder on the UI thread.

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

struct XmlElement {
  uint32_t start;
  uint32_t first_child;
  uint32_t next_sibling;
  uint32_t parent;
  uint32_t data;
};

class XmlMarkup {
 public:
  // Files above this size are refused.
  static constexpr uint64_t kMaxFileBytes = 4194304;
  // Deeper element nesting fails the parse instead of exhausting the stack.
  static constexpr int kMaxNestingDepth = 256;

  XmlMarkup() = default;
  XmlMarkup(const XmlMarkup&) = delete;
  XmlMarkup& operator=(const XmlMarkup&) = delete;

  bool Load(const wchar_t* text);
  // A relative path is taken below the resource root and may not climb out of it.
  bool LoadFromFile(const std::wstring& path);
  // UTF-8 bytes, as read from a file or a zip item: a leading byte-order mark is dropped and
  // invalid sequences become U+FFFD.
  bool LoadFromUtf8(const char* bytes, size_t size);
  bool Parse();

  // The parsed text; entry 0 of the table is reserved, the root is entry 1.
  wchar_t* text() const { return text_.get(); }
  const XmlElement* elements() const { return elements_.get(); }
  uint32_t count() const { return count_; }
  const wchar_t* GetName(uint32_t element) const;
  const wchar_t* GetData(uint32_t element) const;

  const std::wstring& last_error_message() const { return last_error_message_; }
  const std::wstring& last_error_location() const { return last_error_location_; }

 private:
  void Release();
  bool SetError(const wchar_t* message, const wchar_t* location);
  uint32_t ReserveElement();
  bool ParseElement(wchar_t*& position, uint32_t parent, int depth);
  bool ParseAttributes(wchar_t*& position);
  wchar_t* ParseData(wchar_t*& position, wchar_t end_char);
  bool CloseElement(wchar_t*& position, const wchar_t* name, size_t name_length);

  std::unique_ptr<wchar_t[]> text_;
  std::unique_ptr<XmlElement[]> elements_;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  std::wstring last_error_message_;
  std::wstring last_error_location_;
};

}  // namespace ui
