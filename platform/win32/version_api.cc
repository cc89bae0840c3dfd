#include "platform/win32/version_api.h"

#include <tuple>

namespace {

constexpr DWORD kSystemMajor = 6;
constexpr DWORD kSystemMinor = 2;
constexpr DWORD kSystemServicePack = 0;

// Three bits of condition per field, in the order of the field's bit in the type mask.
int ConditionShift(DWORD type) {
  int shift = 0;
  for (DWORD bit = 1; bit && !(type & bit); bit <<= 1)
    ++shift;
  return shift * 3;
}

BYTE ConditionOf(ULONGLONG mask, DWORD type) {
  return static_cast<BYTE>((mask >> ConditionShift(type)) & 7);
}

template <typename Value>
bool Meets(const Value& system, const Value& wanted, BYTE condition) {
  switch (condition) {
    case VER_EQUAL:
      return system == wanted;
    case VER_GREATER:
      return system > wanted;
    case VER_GREATER_EQUAL:
      return system >= wanted;
    case VER_LESS:
      return system < wanted;
    case VER_LESS_EQUAL:
      return system <= wanted;
    default:
      return false;
  }
}

// With the major version asked, major, minor and service pack compare as one version, most
// significant first, under the major version's condition, as Windows does.
bool MeetsVersion(const OSVERSIONINFOEXW& info, DWORD type_mask, ULONGLONG mask) {
  DWORD wanted_minor = type_mask & VER_MINORVERSION ? info.dwMinorVersion : kSystemMinor;
  DWORD wanted_pack =
      type_mask & VER_SERVICEPACKMAJOR ? info.wServicePackMajor : kSystemServicePack;
  return Meets(std::make_tuple(kSystemMajor, kSystemMinor, kSystemServicePack),
               std::make_tuple(info.dwMajorVersion, wanted_minor, wanted_pack),
               ConditionOf(mask, VER_MAJORVERSION));
}

}  // namespace

ULONGLONG VerSetConditionMask(ULONGLONG mask, DWORD type, BYTE condition) {
  if (type == 0)
    return mask;
  int shift = ConditionShift(type);
  mask &= ~(ULONGLONG{7} << shift);
  return mask | (static_cast<ULONGLONG>(condition & 7) << shift);
}

BOOL VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD type_mask, ULONGLONG condition_mask) {
  if (!info || type_mask == 0)
    return FALSE;
  if (type_mask & VER_MAJORVERSION)
    return MeetsVersion(*info, type_mask, condition_mask) ? TRUE : FALSE;
  if ((type_mask & VER_MINORVERSION) &&
      !Meets(kSystemMinor, info->dwMinorVersion, ConditionOf(condition_mask, VER_MINORVERSION)))
    return FALSE;
  if ((type_mask & VER_SERVICEPACKMAJOR) &&
      !Meets(kSystemServicePack, static_cast<DWORD>(info->wServicePackMajor),
             ConditionOf(condition_mask, VER_SERVICEPACKMAJOR)))
    return FALSE;
  return TRUE;
}
