// The command-line modes that go on with a normal start, the game's words, the replace copy and
// the game's instance check.

#include <sys/stat.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "launcher/app/startup.h"
#include "launcher/game/game_process.h"
#include "launcher/system/startup_values.h"
#include "platform/win32/handle.h"
#include "platform/win32/named_object_api.h"
#include "tests/support/temp_dir.h"

namespace {

// Covers how command-line words become startup values, how those values reach the game's command
// line, how the launcher file is replaced and how a running game is detected. The startup values
// are globals that outlive a test, so this reset runs before each case and again after the loops;
// otherwise a platform kept by one case would show up in the next one's game words. The replace
// and lock tests work on temporary folders instead, the lock test by pointing environment
// variables at them.
void ClearStartupValues() {
  StartupLanguage = StartupValue{};
  StartupPlatform = StartupValue{};
  StartupTextAntiAliasWord = StartupValue{};
}

TEST(StartupTest, CommandLineWordsKeepStartupValuesOrStartNormally) {
  struct Case {
    std::vector<std::wstring> words;
    const wchar_t* language;  // null: not given
    const wchar_t* platform;
    const wchar_t* anti_alias;
  };
  // Longer than a startup value can hold, so its case expects a shorter run of the same letter
  // instead of a refusal.
  const std::wstring long_word(40, L'x');
  // The first word stands for the program. set_language takes one or two words after it,
  // set_platform exactly one, so "a" "b" keeps nothing. An empty word counts as not given, yet an
  // empty language does not stop "gray" behind it from being kept. Mode names are case-sensitive.
  const Case cases[] = {
      {{L"l", L"set_language", L"de"}, L"de", nullptr, nullptr},
      {{L"l", L"set_language", L""}, nullptr, nullptr, nullptr},
      {{L"l", L"set_language", L"fr", L"gray"}, L"fr", nullptr, L"gray"},
      {{L"l", L"set_language", L"", L"gray"}, nullptr, nullptr, L"gray"},
      {{L"l", L"set_platform", L"steam deck"}, nullptr, L"steam deck", nullptr},
      {{L"l", L"set_platform", L""}, nullptr, nullptr, nullptr},
      {{L"l", L"set_platform", L"a", L"b"}, nullptr, nullptr, nullptr},
      {{L"l", L"Set_language", L"de"}, nullptr, nullptr, nullptr},
      {{L"l", L"set_language", long_word}, L"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", nullptr, nullptr},
      // Not replace mode: the wrong count or case starts the launcher normally.
      {{L"l", L"replace", L"a", L"b"}, nullptr, nullptr, nullptr},
      {{L"l", L"Replace", L"a", L"b", L"c"}, nullptr, nullptr, nullptr},
      {{L"l"}, nullptr, nullptr, nullptr},
  };
  for (const Case& test : cases) {
    // The case holding only the program word has no words[1] to show.
    SCOPED_TRACE(test.words.size() > 1 ? test.words[1] + L" " + test.words.back() : L"none");
    ClearStartupValues();
    // False means that no mode took over and the normal start goes on, which holds for all of
    // these cases, even those that stored a value.
    EXPECT_FALSE(RunCommandLineMode(test.words));
    auto expect = [](const StartupValue& value, const wchar_t* text) {
      EXPECT_EQ(value.given, text != nullptr);
      EXPECT_EQ(value.Get(), text ? text : L"");
    };
    expect(StartupLanguage, test.language);
    expect(StartupPlatform, test.platform);
    expect(StartupTextAntiAliasWord, test.anti_alias);
  }
  ClearStartupValues();
}

TEST(StartupTest, GameWordsFollowTheLocalVersion) {
  struct Case {
    const char* md5;
    const char* version;
    const wchar_t* platform;         // given with set_platform, or null
    std::vector<std::wstring> rest;  // the words after the program
  };
  const std::wstring md5 = L"0123456789abcdef0123456789abcdef";
  // An empty md5 is passed as "empty". The platform and "0|1" follow only for an empty version or
  // one of three parts whose first number is high enough: 10077_1_0 gets them, 10076_9_9 does not.
  // A fourth part, as in 10077_1_0_4, or a first part that is no number drops them, while a
  // leading blank is tolerated.
  const Case cases[] = {
      {"", "10077_1_0", nullptr, {L"empty", L"win", L"0|1"}},
      {"", "", nullptr, {L"empty", L"win", L"0|1"}},
      {"0123456789abcdef0123456789abcdef", "10076_9_9", nullptr, {md5}},
      {"0123456789abcdef0123456789abcdef", "1_2", nullptr, {md5}},
      {"", "10077_1_0_4", nullptr, {L"empty"}},
      {"", " 20000_0_0", nullptr, {L"empty", L"win", L"0|1"}},
      {"", "abc_1_0", nullptr, {L"empty"}},
      // A platform word with a blank stays one word.
      {"", "20000_0_0", L"steam deck", {L"empty", L"steam deck", L"0|1"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    ClearStartupValues();
    // Left unset, the platform word falls back to "win".
    if (test.platform)
      StartupPlatform.Set(test.platform);
    std::vector<std::wstring> expected{L"/games/TARN.exe"};
    expected.insert(expected.end(), test.rest.begin(), test.rest.end());
    EXPECT_EQ(GameCommandWords(L"/games/TARN.exe", test.md5, test.version, 0), expected);
  }
  ClearStartupValues();
}

TEST(StartupTest, AFailedReplaceCopyLeavesTheOldFileWhole) {
  TempDir dir;
  dir.WriteFile("launcher.exe", "old");
  // Widens the path byte by byte, which is right only while the temporary folder's path is plain
  // ASCII.
  std::wstring destination = std::wstring(dir.path().begin(), dir.path().end()) + L"/launcher.exe";
  std::wstring missing = std::wstring(dir.path().begin(), dir.path().end()) + L"/missing.exe";
  // The source does not exist, so the call must fail without having touched the destination or
  // left its side file behind.
  EXPECT_FALSE(ReplaceFileThroughCopy(missing, destination));
  EXPECT_EQ(dir.ReadFile("launcher.exe"), "old");
  EXPECT_FALSE(dir.Exists("launcher.exe.replacing"));

  dir.WriteFile("update/launcher.exe", "new");
  std::wstring source =
      std::wstring(dir.path().begin(), dir.path().end()) + L"/update/launcher.exe";
  EXPECT_TRUE(ReplaceFileThroughCopy(source, destination));
  EXPECT_EQ(dir.ReadFile("launcher.exe"), "new");
  struct stat info {};
  ASSERT_EQ(stat(dir.Join("launcher.exe").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);  // started again from this file
  EXPECT_FALSE(dir.Exists("launcher.exe.replacing"));
}

// Also when the runtime folder named in the environment is gone, as after su or under cron.
TEST(StartupTest, TheGameCountsAsRunningWhileItHoldsItsLock) {
  // The second folder takes over through TMPDIR when the runtime folder does not exist, so the
  // lock must be found in both rounds.
  TempDir runtime;
  TempDir temp;
  setenv("TMPDIR", temp.path().c_str(), 1);
  for (const std::string& folder : {runtime.path(), runtime.Join("missing")}) {
    SCOPED_TRACE(folder);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    std::vector<int> slots;
    EXPECT_FALSE(IsGameRunning());
    EXPECT_EQ(CountRunningGameInstances(slots), 0);
    // With no game running, slot 0 is reported as free; once the lock is held, the count is 1 and
    // no slot is offered.
    EXPECT_EQ(slots, std::vector<int>{0});

    // TRUE makes this thread the owner from the start, standing in for a running game.
    HANDLE game = CreateMutexW(nullptr, TRUE, L"_Tarn_Instance_");
    ASSERT_NE(game, nullptr);
    // Emptied so that the 0 from the first call cannot be mistaken for a result of the second.
    slots.clear();
    EXPECT_TRUE(IsGameRunning());
    EXPECT_EQ(CountRunningGameInstances(slots), 1);
    EXPECT_TRUE(slots.empty());
    // The launcher's test never took the lock: once the game lets go, the game is gone.
    CloseHandle(game);
    EXPECT_FALSE(IsGameRunning());
  }
  // The environment belongs to the whole process, so later tests must not inherit folders that
  // were made for this one.
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("TMPDIR");
}

}  // namespace
