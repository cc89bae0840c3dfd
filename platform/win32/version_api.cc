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

// The asked fields compare as one version, most significant first, under the condition of the
// most significant one, as Windows does; a field not asked compares equal.
bool MeetsVersion(const OSVERSIONINFOEXW& info, DWORD type_mask, ULONGLONG mask) {
  DWORD major = type_mask & VER_MAJORVERSION ? info.dwMajorVersion : kSystemMajor;
  DWORD minor = type_mask & VER_MINORVERSION ? info.dwMinorVersion : kSystemMinor;
  DWORD pack = type_mask & VER_SERVICEPACKMAJOR ? info.wServicePackMajor : kSystemServicePack;
  DWORD leading = type_mask & VER_MAJORVERSION   ? VER_MAJORVERSION
                  : type_mask & VER_MINORVERSION ? VER_MINORVERSION
                                                 : VER_SERVICEPACKMAJOR;
  return Meets(std::make_tuple(kSystemMajor, kSystemMinor, kSystemServicePack),
               std::make_tuple(major, minor, pack), ConditionOf(mask, leading));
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
  DWORD compared = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR;
  if (!info || !(type_mask & compared))
    return FALSE;
  return MeetsVersion(*info, type_mask, condition_mask) ? TRUE : FALSE;
}
