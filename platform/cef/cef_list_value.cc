/*
 * Stores list items as variants and reads them without throwing on a wrong type.
 */
#include "platform/cef/cef_list_value.h"

namespace {

constexpr size_t kMaxListSize = 1024;

}  // namespace

bool CefListValue::SetSize(size_t size) {
  // The limit is on the count, so a full list ends at index 1023. Slots added by growing hold the
  // empty alternative, which GetType reports as VTYPE_NULL.
  if (size > kMaxListSize)
    return false;
  values_.resize(size);
  return true;
}

cef_value_type_t CefListValue::GetType(size_t index) const {
  if (index >= values_.size())
    return VTYPE_INVALID;
  // The cases follow the order of the alternatives in Value, not the VTYPE numbers: a string is
  // alternative 3, while VTYPE_STRING is 5. Reordering Value would break this.
  switch (values_[index].index()) {
    case 1:
      return VTYPE_BOOL;
    case 2:
      return VTYPE_INT;
    case 3:
      return VTYPE_STRING;
    default:
      return VTYPE_NULL;
  }
}

bool CefListValue::GetBool(size_t index) const {
  if (index >= values_.size())
    return false;
  const bool* value = std::get_if<bool>(&values_[index]);
  return value && *value;
}

int CefListValue::GetInt(size_t index) const {
  if (index >= values_.size())
    return 0;
  const int* value = std::get_if<int>(&values_[index]);
  return value ? *value : 0;
}

CefString CefListValue::GetString(size_t index) const {
  if (index >= values_.size())
    return CefString();
  const CefString* value = std::get_if<CefString>(&values_[index]);
  return value ? *value : CefString();
}

bool CefListValue::Set(size_t index, Value value) {
  if (index >= values_.size() && !SetSize(index + 1))
    return false;
  values_[index] = std::move(value);
  return true;
}
