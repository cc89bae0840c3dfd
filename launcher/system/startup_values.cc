/*
 * Holds the three start-up values and the copy that cuts a value to the array's size.
 */
#include "launcher/system/startup_values.h"

#include <cwchar>

StartupValue StartupLanguage;
StartupValue StartupPlatform;
StartupValue StartupTextAntiAliasWord;

void StartupValue::Set(const std::wstring& value) {
  // An empty value leaves the earlier text and the flag as they were.
  if (value.empty())
    return;
  size_t length = value.size() < 31 ? value.size() : 31;
  std::wmemcpy(text, value.c_str(), length);
  text[length] = L'\0';
  given = true;
}
