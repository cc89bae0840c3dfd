/*
 * Converts between UTF-8 and the wide text a CefString stores; a null pointer becomes empty text.
 */
#include "platform/cef/cef_string.h"

#include "platform/win32/native_path.h"

CefString::CefString(const std::string& utf8) : text_(WideFromNative(utf8)) {}

CefString::CefString(const char* utf8)
    : text_(WideFromNative(utf8 ? std::string(utf8) : std::string())) {}

std::string CefString::ToString() const {
  return Utf8FromWide(text_);
}
