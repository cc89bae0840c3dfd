#pragma once

// The engine's string: wide text, made from and turned back into UTF-8 or wide strings.

#include <string>

class CefString {
 public:
  CefString() = default;
  CefString(const std::wstring& text) : text_(text) {}          // NOLINT: implicit on purpose
  CefString(const wchar_t* text) : text_(text ? text : L"") {}  // NOLINT
  CefString(const std::string& utf8);                           // NOLINT
  CefString(const char* utf8);                                  // NOLINT

  std::string ToString() const;
  const std::wstring& ToWString() const { return text_; }
  bool empty() const { return text_.empty(); }
  size_t length() const { return text_.size(); }
  void clear() { text_.clear(); }
  bool operator==(const CefString& other) const { return text_ == other.text_; }
  bool operator!=(const CefString& other) const { return text_ != other.text_; }
  bool operator<(const CefString& other) const { return text_ < other.text_; }

 private:
  std::wstring text_;
};
