// The streamed applier's memory does not grow with the file: a patch over a file larger than any
// of its buffers applies in a child process whose address space leaves far less room than the
// payload, which an applier holding the whole payload cannot even read.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "launcher/update/patch_file.h"
#include "launcher/update/patch_format.h"
#include "launcher/update/patch_streamed.h"
#include "platform/win32/file_api.h"
#include "tests/launcher/update/patch_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerReservesAddressSpace = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerReservesAddressSpace = true;
#else
constexpr bool kSanitizerReservesAddressSpace = false;
#endif
#else
constexpr bool kSanitizerReservesAddressSpace = false;
#endif

constexpr int64_t kSize = 2 * kPatchBufferSize + 12345;
constexpr int64_t kExtra = 1000;
constexpr long kRoom = 40L << 20;

char OldByte(int64_t i) {
  return static_cast<char>((i * 7) % 251);
}

// Runs work in a child whose address space may grow by kRoom only; true when it returned true.
bool SucceedsInLittleMemory(const std::function<bool()>& work) {
  pid_t child = fork();
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + kRoom;
    rlimit bound{limit, limit};
    _exit(setrlimit(RLIMIT_AS, &bound) == 0 && work() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PatchMemoryTest, AFileLargerThanAnyBufferPatchesInLittleMemory) {
  if (kSanitizerReservesAddressSpace)
    GTEST_SKIP() << "the sanitizer's reserved address space leaves no limit to set";
  TempDir dir;
  {
    std::string old_bytes(kSize, '\0');
    for (int64_t i = 0; i < kSize; ++i)
      old_bytes[i] = OldByte(i);
    dir.WriteFile("old", old_bytes);
  }
  dir.WriteFile("p.patch", PatchContainer(PatchPayload({{kSize - kExtra, kExtra, 0}},
                                                       std::string(kSize - kExtra, '\x01'),
                                                       std::string(kExtra, 'e'), kSize)));
  EXPECT_FALSE(SucceedsInLittleMemory([&] {
    HANDLE patch = CreateFileA(dir.Join("p.patch").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               0, nullptr);
    std::unique_ptr<uint8_t[]> payload;
    int64_t length = 0;
    return ReadPatchFile(patch, payload, length) == 1;
  })) << "the limit leaves room for the whole payload";
  EXPECT_TRUE(SucceedsInLittleMemory([&] {
    int error = 0;
    return PatchFileStreamed(dir.Join("old"), dir.Join("new"), dir.Join("p.patch"), error) == 0;
  }));
  std::string result = dir.ReadFile("new");
  ASSERT_EQ(static_cast<int64_t>(result.size()), kSize);
  for (int64_t i : {int64_t{0}, kPatchBufferSize, 2 * kPatchBufferSize, kSize - kExtra - 1})
    EXPECT_EQ(result[i], static_cast<char>(OldByte(i) + 1)) << i;
  EXPECT_EQ(result.substr(kSize - kExtra), std::string(kExtra, 'e'));
}

}  // namespace
