#pragma once

// A named message between the launcher and a page's script, with its values in a list.

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_list_value.h"
#include "platform/cef/cef_string.h"

class CefProcessMessage : public virtual CefBase {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name) {
    return new CefProcessMessage(name);
  }

  CefString GetName() const { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() const { return arguments_; }

 private:
  explicit CefProcessMessage(const CefString& name)
      : name_(name), arguments_(CefListValue::Create()) {}

  CefString name_;
  CefRefPtr<CefListValue> arguments_;
};
