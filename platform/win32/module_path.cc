// Module handles and module file names.

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/native_path.h"
#include "platform/win32/system_modules.h"

namespace {

// readlink writes no terminating zero, so the string is built from the returned length. On failure
// it is empty, which the file name functions report as ERROR_INVALID_HANDLE.
std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return length > 0 ? std::string(buffer, length) : std::string();
}

struct ModuleSearch {
  uintptr_t base;
  bool found;
  bool is_main_program;
  std::string name;
};

int MatchModule(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    // Only the loadable segment mapped from file offset 0 begins at the start of the image, which
    // is the address a module handle holds.
    if (header.p_type != PT_LOAD || header.p_offset != 0)
      continue;
    // The load bias plus p_vaddr is the mapped address: a fixed executable with bias 0 and p_vaddr
    // 0x400000 matches the handle 0x400000, while a position-independent image usually has p_vaddr
    // 0 here and matches by its bias alone.
    if (info->dlpi_addr + header.p_vaddr != search->base)
      continue;
    search->found = true;
    search->name = info->dlpi_name ? info->dlpi_name : "";
    return 1;
  }
  return 0;
}

// The file of the module whose image starts at module; the executable for null.
std::string ModulePath(HMODULE module) {
  if (!module)
    return ExecutablePath();
  ModuleSearch search{reinterpret_cast<uintptr_t>(module), false, true, std::string()};
  ::dl_iterate_phdr(MatchModule, &search);
  if (!search.found)
    return std::string();
  // The loader lists the main program under an empty name.
  if (search.name.empty())
    return ExecutablePath();
  char resolved[PATH_MAX];
  return ::realpath(search.name.c_str(), resolved) ? resolved : search.name;
}

// Returns the length without the terminator. With size 4, "abcdef" becomes "abc" and 3 is
// returned; a text of exactly size characters is cut too, since the terminator needs room. The
// last error is left alone when the text fits.
template <typename Char>
DWORD CopyCut(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD length = static_cast<DWORD>(text.size());
  if (length >= size) {
    length = size - 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.data(), length * sizeof(Char));
  buffer[length] = 0;
  return length;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  std::string path = ModulePath(module);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return CopyCut(path, buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::string path = ModulePath(module);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return CopyCut(WideFromNative(path), buffer, size);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR address_or_name, HMODULE* module) {
  *module = nullptr;
  if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
    *module = GetModuleHandleW(address_or_name);
    return *module != nullptr || address_or_name == nullptr;
  }
  Dl_info info;
  // dladdr accepts an address anywhere inside a loaded image, so a function or static of the
  // module will do.
  if (!::dladdr(reinterpret_cast<const void*>(address_or_name), &info) || !info.dli_fbase) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = info.dli_fbase;
  return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name)
    return SystemModuleNamed(name);
  Dl_info info;
  // Its address lies in the image this code is linked into, so a null name yields that image's
  // base.
  static int marker;
  if (!::dladdr(&marker, &info))
    return nullptr;
  return info.dli_fbase;
}
