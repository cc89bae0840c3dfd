// The launcher's entry point. Every relative path of the launcher rests on the working folder
// being the executable's folder.

#include <cstdio>

#include "base/file_path.h"
#include "platform/win32/file_api.h"

int main(int, char**) {
  std::wstring folder = tbase::GetCurrentModuleDirectory();
  if (!SetCurrentDirectoryW(folder.c_str())) {
    std::fprintf(stderr, "launcher: cannot enter its own folder\n");
    return 1;
  }
  std::printf("launcher: started; the update engine and windows are not built yet\n");
  return 0;
}
