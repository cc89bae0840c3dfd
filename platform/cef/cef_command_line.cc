/*
 * Finds a switch by its whole name, alone or before "=": "a" matches "a=1", not "ab".
 */
#include "platform/cef/cef_app.h"

bool CefCommandLine::HasSwitch(const CefString& name) const {
  std::string wanted = name.ToString();
  for (const std::string& word : switches_) {
    if (word == wanted || word.rfind(wanted + "=", 0) == 0)
      return true;
  }
  return false;
}
