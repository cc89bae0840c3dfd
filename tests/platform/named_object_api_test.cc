// Named semaphores and mutexes as record locks in the runtime folder.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"
#include "platform/win32/named_object_api.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The folder member is built before the constructor body names it in the environment, and the
// destructor body clears the variable before the folder object goes, so XDG_RUNTIME_DIR never
// names a folder whose object is gone.
class NamedObjectTest : public testing::Test {
 protected:
  NamedObjectTest() { setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }
  ~NamedObjectTest() override { unsetenv("XDG_RUNTIME_DIR"); }

  TempDir runtime_;
};

TEST_F(NamedObjectTest, ASecondHolderFindsTheNameTakenUntilTheFirstLetsGo) {
  HANDLE first = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
  ASSERT_NE(first, nullptr);
  // The last error has to be read straight after the create call, since it alone tells a new name
  // from a taken one and a later call may overwrite it.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(NamedObjectLockPath(L"_ZOR_LAUNCHER_"), runtime_.Join("_ZOR_LAUNCHER_.lock"));

  HANDLE second = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
  // A taken name still gives a real handle, not null, so the caller has to check the last error
  // and also close this handle.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(second);

  // The second handle is already closed, so this close lets go of the last one and the third
  // create finds the name free again.
  CloseHandle(first);
  HANDLE third = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(third);
}

TEST_F(NamedObjectTest, AMutexNotOwnedAtCreationIsOnlyTested) {
  // FALSE asks for no ownership, so this call only reports whether somebody holds the name at that
  // moment.
  HANDLE watcher = CreateMutexW(nullptr, FALSE, L"_Tarn_Instance_");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The watcher took nothing: the game still gets its lock.
  HANDLE game = CreateMutexW(nullptr, TRUE, L"_Tarn_Instance_");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // With the game holding the lock, the same unowned call now reports the name as taken.
  HANDLE second_watcher = CreateMutexW(nullptr, FALSE, L"_Tarn_Instance_");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(second_watcher);
  CloseHandle(game);
  CloseHandle(watcher);
}

TEST_F(NamedObjectTest, NamesThatWouldLeaveTheFolderAreRefused) {
  // An empty name, the parent folder, both kinds of separator and a control character are refused.
  // Refusal is a null handle, unlike a taken name, which gives a handle and ERROR_ALREADY_EXISTS.
  for (const wchar_t* name : {L"", L"..", L"a/b", L"a\\b", L"x\ny"}) {
    EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 1, name), nullptr);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, name), nullptr);
  }
  EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 1, nullptr), nullptr);
}

// Without a usable runtime folder the names live in a folder of the user's own in the temp
// folder, so that one launcher still keeps out another and a running game is still seen.
class NamedObjectFallbackTest : public testing::Test {
 protected:
  // Members are built in the order they are declared: the old values are saved before the body
  // changes TMPDIR, and temp_ exists before own_folder_ is joined from its path.
  NamedObjectFallbackTest()
      : saved_runtime_(Saved("XDG_RUNTIME_DIR")),
        saved_temp_(Saved("TMPDIR")),
        own_folder_(temp_.Join("zor-launcher-" + std::to_string(getuid()))) {
    setenv("TMPDIR", temp_.path().c_str(), 1);
  }
  ~NamedObjectFallbackTest() override {
    Restore("XDG_RUNTIME_DIR", saved_runtime_);
    Restore("TMPDIR", saved_temp_);
  }

  // The value is copied because a later setenv may invalidate the pointer from getenv. An empty
  // optional means the variable was unset, which differs from set but empty.
  static std::optional<std::string> Saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  std::optional<std::string> saved_runtime_;
  std::optional<std::string> saved_temp_;
  TempDir temp_;
  TempDir other_;
  // Only the path is worked out here, ending in the user's id. The fixture doesn't create the
  // folder, so a test can put something else there first.
  std::string own_folder_;
};

TEST_F(NamedObjectFallbackTest, AnUnusableRuntimeFolderFallsBackToTheUsersOwnTempFolder) {
  other_.WriteFile("a_file", "");
  // In turn: not set at all, not absolute, not there, and there but a plain file.
  std::vector<std::optional<std::string>> runtimes = {
      std::nullopt, "relative/run", other_.Join("missing"), other_.Join("a_file")};
  if (geteuid() != 0) {  // the superuser may write anywhere
    fs::create_directory(other_.Join("read_only"));
    // Without the write bit the folder can be listed and entered, but no lock file can be created
    // in it.
    fs::permissions(other_.Join("read_only"), fs::perms::owner_read | fs::perms::owner_exec);
    runtimes.push_back(other_.Join("read_only"));
  }
  // All handles are closed at the end of a turn, so the next one starts with a free name. The
  // fallback folder stays, so later turns also cover finding it already made.
  for (const std::optional<std::string>& runtime : runtimes) {
    SCOPED_TRACE(runtime.value_or("unset"));
    Restore("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(NamedObjectLockPath(L"_ZOR_LAUNCHER_"), own_folder_ + "/_ZOR_LAUNCHER_.lock");
    HANDLE first = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Semaphores and mutexes share one set of names: the mutex call sees the name held by the
    // semaphore.
    HANDLE watcher = CreateMutexW(nullptr, FALSE, L"_ZOR_LAUNCHER_");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(watcher);
    CloseHandle(second);
    CloseHandle(first);
    struct stat info {};
    // lstat doesn't follow links, so a link to a folder would fail the directory check. The mode
    // must give the owner everything and others nothing.
    ASSERT_EQ(lstat(own_folder_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
}

// Another user could have made the folder first, or a link to one of theirs.
TEST_F(NamedObjectFallbackTest, AFolderOthersCouldEnterIsNeverUsed) {
  unsetenv("XDG_RUNTIME_DIR");
  fs::create_directory_symlink(other_.path(), own_folder_);
  EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_"), nullptr);
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, L"_Tarn_Instance_"), nullptr);
  // An empty target shows that no lock file was written through the link before the call gave up.
  EXPECT_TRUE(fs::is_empty(other_.path()));

  // This removes the link itself, not the folder it points to, and clears the path for a real
  // folder.
  fs::remove(own_folder_);
  fs::create_directory(own_folder_);
  // The mode is set explicitly because the umask may narrow what create_directory gives. Here the
  // folder is real, and its open permissions are what gets it refused.
  fs::permissions(own_folder_, fs::perms::all);
  EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 1, L"_ZOR_LAUNCHER_"), nullptr);
  EXPECT_TRUE(fs::is_empty(own_folder_));
}

}  // namespace
