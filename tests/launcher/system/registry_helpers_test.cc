/*
 * Covers the registry helpers and the system texts read beside them. Writes go to a JSON store in
 * the user's configuration folder, or to an autostart entry for the Run key, and readers give an
 * empty text or zero when a value cannot be had. System facts come from a fake root and kernel
 * release that the fixture installs for the process.
 */
#include "launcher/system/registry_helpers.h"

#include <gtest/gtest.h>

#include "launcher/system/system_info.h"
#include "platform/win32/system_facts.h"
#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr wchar_t kFontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr wchar_t kRunKey32[] = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kMachineKey[] = L"SOFTWARE\\Microsoft\\Cryptography";

class RegistryHelpersTest : public ::testing::Test {
 protected:
  RegistryHelpersTest() : folders_(dir_.path()) {}
  // The hook holds a pointer to sources_, so it is cleared before that member is destroyed.
  ~RegistryHelpersTest() override { SetSystemFactSourcesForTesting(nullptr); }

  void UseFacts(const std::string& kernel_release) {
    // Files for the fake system belong under root in the test folder, such as root/proc/cpuinfo.
    sources_ = {dir_.Join("root"), kernel_release};
    SetSystemFactSourcesForTesting(&sources_);
  }
  std::string Store() { return dir_.ReadFile("config/ZORLauncher/registry.json"); }

  TempDir dir_;
  ScopedUserFolders folders_;
  SystemFactSources sources_;
};

// The result is 1 for written, 0 for already equal and -1 for failed. An equal value must leave
// the stored file byte for byte as it was.
TEST_F(RegistryHelpersTest, WriteReportsUnchangedWrittenAndFailed) {
  EXPECT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"Loma (TrueType)", L"LomaN.ttf"), 1);
  std::string stored = Store();
  EXPECT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"Loma (TrueType)", L"LomaN.ttf"), 0);
  EXPECT_EQ(Store(), stored);
  EXPECT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"Loma (TrueType)", L"LomaB.ttf"), 1);
  EXPECT_EQ(ReadHklmString(kFontsKey, "Loma (TrueType)"), "LomaB.ttf");
  // A value is compared whole: a prefix is a change.
  EXPECT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"Loma (TrueType)", L"LomaB"), 1);

  // This key cannot be written and no second key is given. The next call adds an unknown second
  // key and fails too; the one after shows a usable second key taking over from an unknown first.
  EXPECT_EQ(WriteHklmStringIfChanged(kMachineKey, L"", L"MachineGuid", L"x"), -1);
  EXPECT_EQ(WriteHklmStringIfChanged(kMachineKey, L"SOFTWARE\\Unknown", L"v", L"x"), -1);
  EXPECT_EQ(WriteHklmStringIfChanged(L"SOFTWARE\\Unknown", kFontsKey, L"v", L"x"), 1);
  EXPECT_EQ(ReadHklmString(kFontsKey, "v"), "x");
}

TEST_F(RegistryHelpersTest, AWriteWithoutAConfigurationFolderFails) {
  // With both variables gone there is no place for the store, so the write must report failure.
  folders_.Set("XDG_CONFIG_HOME", nullptr);
  folders_.Set("HOME", nullptr);
  EXPECT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"Loma (TrueType)", L"LomaN.ttf"), -1);
}

TEST_F(RegistryHelpersTest, TheRunValueIsWrittenOnceThroughEitherKey) {
  // A Run value becomes a desktop file in the autostart folder, and a repeated write must
  // recognise it as unchanged.
  EXPECT_EQ(WriteHklmStringIfChanged(kRunKey32, kRunKey, L"ZORLauncher", L"/opt/zor/launcher.exe"),
            1);
  EXPECT_TRUE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
  EXPECT_EQ(WriteHklmStringIfChanged(kRunKey32, kRunKey, L"ZORLauncher", L"/opt/zor/launcher.exe"),
            0);
}

TEST_F(RegistryHelpersTest, ReadersFallBackToEmptyAndZero) {
  dir_.WriteFile("root/proc/cpuinfo", "model name\t: Test CPU\n");
  UseFacts("6.1.0-18-amd64");
  EXPECT_EQ(GetOsVersionString(), "6.1.0-18-amd64");
  EXPECT_EQ(GetCpuName(), "Test CPU");
  EXPECT_EQ(ReadHklmString(kMachineKey, "MachineGuid"), "");
  EXPECT_EQ(ReadHklmDwordText(kMachineKey, "Missing"), "0");
  EXPECT_EQ(ReadHklmString(L"SOFTWARE\\Unknown", "v"), "");

  // A release text without version numbers gives zeros instead of the text itself.
  UseFacts("weird");
  EXPECT_EQ(GetOsVersionString(), "0.0.");
  EXPECT_EQ(ReadHklmString(kFontsKey, std::string(300, 'x')), "");
}

TEST_F(RegistryHelpersTest, AStringLongerThanTheBufferReadsAsEmpty) {
  // 300 characters are too long to read back, whereas 259, the length used below, still fit. The
  // write itself succeeds in both cases.
  std::wstring long_value(300, L'a');
  ASSERT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"long", long_value), 1);
  EXPECT_EQ(ReadHklmString(kFontsKey, "long"), "");
  // It cannot be read back whole, so it is written again.
  EXPECT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"long", long_value), 1);
  std::wstring fits(259, L'b');
  ASSERT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"fits", fits), 1);
  EXPECT_EQ(ReadHklmString(kFontsKey, "fits"), std::string(259, 'b'));
  EXPECT_EQ(WriteHklmStringIfChanged(kFontsKey, L"", L"fits", fits), 0);
}

// The second case is the last second of a leap day in a century year. In the third, 3723 seconds
// are 1 * 3600 + 2 * 60 + 3, so 01:02:03.
TEST(SystemInfo, UtcDateAndTimeTexts) {
  struct Case {
    int64_t seconds;
    const char* date;
    const char* time;
  } cases[] = {
      {0, "1970-01-01", "00:00:00"},
      {951782400 + 86399, "2000-02-29", "23:59:59"},
      {1798243200 + 3723, "2026-12-26", "01:02:03"},
  };
  for (const Case& c : cases) {
    std::string date;
    std::string time;
    FormatUtcDateTime(c.seconds, date, time);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(time, c.time);
  }
  std::string date;
  std::string time;
  EXPECT_TRUE(GetUtcDateTimeStrings(date, time));
  // The current time cannot be predicted, so only the fixed lengths are checked.
  EXPECT_EQ(date.size(), 10u);
  EXPECT_EQ(time.size(), 8u);
}

}  // namespace
