#pragma once

// A list of typed values by index, as process messages carry them. Reading an index of another
// type gives that type's empty value. One thread at a time.

#include <cstddef>
#include <variant>
#include <vector>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_string.h"

enum cef_value_type_t {
  VTYPE_INVALID = 0,
  VTYPE_NULL = 1,
  VTYPE_BOOL = 2,
  VTYPE_INT = 3,
  VTYPE_STRING = 5
};

class CefListValue : public virtual CefBase {
 public:
  static CefRefPtr<CefListValue> Create() { return new CefListValue; }

  size_t GetSize() const { return values_.size(); }
  bool SetSize(size_t size);
  cef_value_type_t GetType(size_t index) const;
  bool GetBool(size_t index) const;
  int GetInt(size_t index) const;
  CefString GetString(size_t index) const;
  bool SetBool(size_t index, bool value) { return Set(index, Value(value)); }
  bool SetInt(size_t index, int value) { return Set(index, Value(value)); }
  bool SetString(size_t index, const CefString& value) { return Set(index, Value(value)); }

 private:
  using Value = std::variant<std::monostate, bool, int, CefString>;
  bool Set(size_t index, Value value);

  std::vector<Value> values_;
};
