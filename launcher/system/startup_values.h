#pragma once

// Values of the command-line words that later start-up steps read: the language of a
// "set_language" start, the platform word of "set_platform", and the text anti-alias word.

#include <string>

struct StartupValue {
  wchar_t text[32] = {};  // at most 31 characters and the terminator
  bool given = false;

  // Keeps at most 31 characters of value; an empty value is not given.
  void Set(const std::wstring& value);
  std::wstring Get() const { return text; }
};

extern StartupValue StartupLanguage;
extern StartupValue StartupPlatform;
extern StartupValue StartupTextAntiAliasWord;
