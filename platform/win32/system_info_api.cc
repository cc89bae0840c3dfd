/*
 * Answers identification queries from the machine, or from test overrides where one is set. The
 * processor and name overrides are shared by the whole process, and overrides_lock guards their
 * flags as well as their values. The locale path has no such state: it picks a name from the
 * environment, strips it down and looks it up in a constant table, first with the territory and
 * then without.
 */
#include "platform/win32/system_info_api.h"

#include <cpuid.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win32/error_codes.h"

namespace {

std::mutex overrides_lock;
// The flag is separate from the registers, so four zeros can be an override too.
bool cpu_override_set = false;
DWORD cpu_override[4] = {};
bool name_override_set = false;
std::string name_override;

struct LocaleId {
  const char* name;  // language, or language_TERRITORY
  LCID id;
};

// Every locale the launcher tells apart, and each language's main locale.
constexpr LocaleId kLocaleIds[] = {
    {"en", 1033},     {"en_US", 1033},  {"zh", 2052},     {"zh_CN", 2052},  {"zh_SG", 4100},
    {"zh_TW", 1028},  {"zh_HK", 3076},  {"zh_MO", 5124},  {"ja", 1041},     {"ja_JP", 1041},
    {"ko", 1042},     {"ko_KR", 1042},  {"vi", 1066},     {"vi_VN", 1066},  {"fr", 1036},
    {"fr_FR", 1036},  {"id", 1057},     {"id_ID", 1057},  {"it", 1040},     {"it_IT", 1040},
    {"it_CH", 2064},  {"es", 3082},     {"es_ES", 3082},  {"es_MX", 2058},  {"es_GT", 4106},
    {"es_CR", 5130},  {"es_PA", 6154},  {"es_DO", 7178},  {"es_VE", 8202},  {"es_CO", 9226},
    {"es_PE", 10250}, {"es_AR", 11274}, {"es_EC", 12298}, {"es_CL", 13322}, {"es_UY", 14346},
    {"es_PY", 15370}, {"es_BO", 16394}, {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466},
    {"es_PR", 20490}, {"tr", 1055},     {"tr_TR", 1055},  {"th", 1054},     {"th_TH", 1054},
    {"pt", 2070},     {"pt_PT", 2070},  {"pt_BR", 1046},  {"ar", 1025},     {"ar_SA", 1025},
    {"ar_IQ", 2049},  {"ar_EG", 3073},  {"ar_LY", 4097},  {"ar_DZ", 5121},  {"ar_MA", 6145},
    {"ar_JO", 11265}, {"ar_LB", 12289}, {"ar_KW", 13313}, {"ar_AE", 14337}, {"ar_BH", 15361},
    {"ru", 1049},     {"ru_RU", 1049},  {"de", 1031},     {"de_DE", 1031},  {"de_CH", 2055},
    {"de_AT", 3079},  {"de_LU", 4103},  {"de_LI", 5127},  {"pl", 1045},     {"pl_PL", 1045},
    {"ms", 1086},     {"ms_MY", 1086},  {"ms_BN", 2110},
};

constexpr LCID kEnglishUnitedStates = 1033;

// The match is exact and case-sensitive. On a miss id keeps the value it had.
bool FindLocaleId(const std::string& name, LCID& id) {
  for (const LocaleId& entry : kLocaleIds) {
    if (name == entry.name) {
      id = entry.id;
      return true;
    }
  }
  return false;
}

std::string PosixLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset, so the next one is tried.
    if (value && value[0])
      return value;
  }
  return {};
}

}  // namespace

void CpuId(int registers[4], int leaf) {
  {
    std::lock_guard<std::mutex> guard(overrides_lock);
    if (cpu_override_set) {
      std::memcpy(registers, cpu_override, sizeof(cpu_override));
      return;
    }
  }
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // The cast keeps the bits of extended leaves, which are negative as an int: 0x80000000 arrives
  // intact. A zero result means that the leaf is not supported.
  if (!__get_cpuid(static_cast<unsigned int>(leaf), &eax, &ebx, &ecx, &edx))
    eax = ebx = ecx = edx = 0;
  unsigned int values[4] = {eax, ebx, ecx, edx};
  std::memcpy(registers, values, sizeof(values));
}

void SetCpuIdForTesting(const DWORD (*registers)[4]) {
  std::lock_guard<std::mutex> guard(overrides_lock);
  cpu_override_set = registers != nullptr;
  if (registers)
    std::memcpy(cpu_override, *registers, sizeof(cpu_override));
}

BOOL GetComputerNameA(LPSTR buffer, DWORD* size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  {
    std::lock_guard<std::mutex> guard(overrides_lock);
    name = name_override;
    if (!name_override_set) {
      // One byte is held back from gethostname and stays zero, so a name that is cut off at 255
      // bytes is still terminated.
      char host[256] = {};
      if (::gethostname(host, sizeof(host) - 1) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
      }
      name = host;
    }
  }
  // A null buffer is a way to ask for the size. For "host" the size needed is 5, with the
  // terminator, while success reports 4.
  if (!buffer || *size < name.size() + 1) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

void SetComputerNameForTesting(const char* name) {
  std::lock_guard<std::mutex> guard(overrides_lock);
  name_override_set = name != nullptr;
  name_override = name ? name : "";
}

LCID LocaleIdFromPosixName(const std::string& name) {
  // Drops the encoding and the modifier: "de_AT.UTF-8" becomes "de_AT" and gives 3079. "de_BE" is
  // not in the table, so its language "de" gives 1031, and "C" matches neither time and gives
  // 1033.
  std::string base = name.substr(0, name.find_first_of(".@"));
  LCID id = kEnglishUnitedStates;
  if (FindLocaleId(base, id))
    return id;
  if (FindLocaleId(base.substr(0, base.find('_')), id))
    return id;
  return kEnglishUnitedStates;
}

LCID GetUserDefaultLCID() {
  return LocaleIdFromPosixName(PosixLocaleName());
}
