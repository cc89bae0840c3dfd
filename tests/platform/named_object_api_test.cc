// Named semaphores and mutexes as record locks in the runtime folder.

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"
#include "platform/win32/named_object_api.h"
#include "tests/support/temp_dir.h"

namespace {

class NamedObjectTest : public testing::Test {
 protected:
  NamedObjectTest() { setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }
  ~NamedObjectTest() override { unsetenv("XDG_RUNTIME_DIR"); }

  TempDir runtime_;
};

TEST_F(NamedObjectTest, ASecondHolderFindsTheNameTakenUntilTheFirstLetsGo) {
  HANDLE first = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(NamedObjectLockPath(L"_ZOR_LAUNCHER_"), runtime_.Join("_ZOR_LAUNCHER_.lock"));

  HANDLE second = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(second);

  CloseHandle(first);
  HANDLE third = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(third);
}

TEST_F(NamedObjectTest, AMutexNotOwnedAtCreationIsOnlyTested) {
  HANDLE watcher = CreateMutexW(nullptr, FALSE, L"_Tarn_Instance_");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The watcher took nothing: the game still gets its lock.
  HANDLE game = CreateMutexW(nullptr, TRUE, L"_Tarn_Instance_");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second_watcher = CreateMutexW(nullptr, FALSE, L"_Tarn_Instance_");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(second_watcher);
  CloseHandle(game);
  CloseHandle(watcher);
}

TEST_F(NamedObjectTest, NamesThatWouldLeaveTheFolderAreRefused) {
  for (const wchar_t* name : {L"", L"..", L"a/b", L"a\\b", L"x\ny"}) {
    EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 1, name), nullptr);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, name), nullptr);
  }
  EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 1, nullptr), nullptr);
}

}  // namespace
