/*
 * Drives the registry calls against temporary user folders and checks the files behind them. Font
 * values are kept in a JSON store, the Run value becomes an autostart desktop entry, and the
 * machine keys are answered from system files such as os-release and cpuinfo. The fixture's
 * helpers open a key, do one operation and close it again, so state passes between steps only
 * through those files. The last tests swap in a fake system root before they read.
 */
#include "platform/win32/registry_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/autostart_file.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/system_facts.h"
#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr wchar_t kFontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunKey32[] = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

// dir_ is declared before folders_, because folders_ is built from its path, and is therefore
// destroyed after it.
class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() : folders_(dir_.path()) {}

  // A failed open is recorded but doesn't stop the test, and the caller then gets a null key.
  HKEY Open(const wchar_t* path, REGSAM access) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &key), ERROR_SUCCESS) << path;
    return key;
  }

  LSTATUS SetString(const wchar_t* path, const wchar_t* name, const std::wstring& value) {
    HKEY key = Open(path, KEY_SET_VALUE);
    // The length is in bytes and counts the terminator.
    LSTATUS status =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status;
  }

  // The narrow text of a value, or "<missing>".
  std::string Read(const wchar_t* path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return "<no key>";
    char buffer[260] = {};
    DWORD size = sizeof(buffer);
    DWORD type = REG_NONE;
    LSTATUS status =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
      return "<missing>";
    if (type == REG_DWORD) {
      DWORD number;
      // The bytes are copied out because a char buffer need not be aligned for a DWORD.
      std::memcpy(&number, buffer, sizeof(number));
      return "dword " + std::to_string(number);
    }
    // The size returned counts the terminator, which is dropped here: LomaN.ttf comes back as 10
    // bytes and gives 9 characters.
    return std::string(buffer, size - 1);
  }

  LSTATUS Delete(const wchar_t* path, const wchar_t* name) {
    HKEY key = Open(path, KEY_SET_VALUE);
    LSTATUS status = RegDeleteValueW(key, name);
    RegCloseKey(key);
    return status;
  }

  TempDir dir_;
  ScopedUserFolders folders_;
};

TEST_F(RegistryTest, StoredValuesRoundTripThroughTheStoreFile) {
  EXPECT_EQ(Read(kFontsKey, "Loma (TrueType)"), "<missing>");
  ASSERT_EQ(SetString(kFontsKey, L"Loma (TrueType)", L"LomaN.ttf"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(kFontsKey, L"思源黑体 CN Bold (TrueType)", L"SourceHanSansCNBold.ttf"),
            ERROR_SUCCESS);
  EXPECT_EQ(Read(kFontsKey, "Loma (TrueType)"), "LomaN.ttf");
  // Key paths ignore case and a trailing backslash, so this spelling reaches the value set through
  // kFontsKey.
  EXPECT_EQ(Read(L"software\\microsoft\\windows nt\\currentversion\\fonts\\",
                 "思源黑体 CN Bold (TrueType)"),
            "SourceHanSansCNBold.ttf");
  std::string store = dir_.ReadFile("config/ZORLauncher/registry.json");
  EXPECT_NE(store.find("LomaN.ttf"), std::string::npos) << store;

  HKEY key = Open(kFontsKey, KEY_READ);
  wchar_t wide[260] = {};
  DWORD size = sizeof(wide);
  ASSERT_EQ(RegQueryValueExW(key, L"Loma (TrueType)", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(wide), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(wide), L"LomaN.ttf");
  // Nine characters and the terminator; the size is in bytes, not characters.
  EXPECT_EQ(size, 10 * sizeof(wchar_t));
  RegCloseKey(key);

  EXPECT_EQ(Delete(kFontsKey, L"Loma (TrueType)"), ERROR_SUCCESS);
  // The second delete finds nothing, which shows the first one took effect. The other font below
  // must survive both.
  EXPECT_EQ(Delete(kFontsKey, L"Loma (TrueType)"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Read(kFontsKey, "Loma (TrueType)"), "<missing>");
  EXPECT_EQ(Read(kFontsKey, "思源黑体 CN Bold (TrueType)"), "SourceHanSansCNBold.ttf");
}

TEST_F(RegistryTest, QueriesFollowTheBufferRules) {
  ASSERT_EQ(SetString(kFontsKey, L"v", L"abc"), ERROR_SUCCESS);
  HKEY key = Open(kFontsKey, KEY_READ);
  DWORD size = 0;
  DWORD type = REG_NONE;
  // With no buffer the call succeeds and reports just the type and the size needed: three letters
  // and a terminator.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(type, REG_SZ);
  // One byte too few. The call fails but still reports the full size, so a caller can grow the
  // buffer and try again.
  char small[3];
  size = sizeof(small);
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  RegCloseKey(key);

  key = Open(kFontsKey, KEY_SET_VALUE);
  DWORD number = 7;
  EXPECT_EQ(RegSetValueExW(key, L"n", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
            ERROR_SUCCESS);
  // A DWORD must be exactly four bytes. This call and the binary one after it are refused, and the
  // 7 stored before must still be there at the end.
  EXPECT_EQ(RegSetValueExW(key, L"n", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 3),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(key, L"b", 0, 3 /* binary */, reinterpret_cast<BYTE*>(&number), 4),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  EXPECT_EQ(Read(kFontsKey, "n"), "dword 7");
}

TEST_F(RegistryTest, UnknownAndReadOnlyKeys) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Other", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  // A failed open leaves the key null, so there is nothing to close.
  EXPECT_EQ(key, nullptr);
  // These keys exist but can't be changed: asking for write access already fails at the open,
  // before any value is named.
  for (const wchar_t* path :
       {L"SOFTWARE\\Microsoft\\Cryptography", L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
        L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"}) {
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_SET_VALUE, &key), ERROR_ACCESS_DENIED)
        << path;
  }
}

TEST_F(RegistryTest, ADamagedStoreIsNeverOverwritten) {
  // This is well-formed JSON, but 5000 nested arrays are deeper than the store accepts, so it
  // counts as damaged just like broken syntax or a top level that is not an object.
  const std::string deep = "{\"a\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
  for (const std::string& damaged : {std::string("{ not json"), std::string("[]"), deep}) {
    SCOPED_TRACE(damaged.substr(0, 20));
    dir_.WriteFile("config/ZORLauncher/registry.json", damaged);
    // Reading a damaged store looks like a missing value, while writing and deleting report
    // ERROR_BADDB. The file must stay the same byte for byte, so whatever the user had in it can
    // still be rescued.
    EXPECT_EQ(Read(kFontsKey, "Loma (TrueType)"), "<missing>");
    EXPECT_EQ(SetString(kFontsKey, L"Loma (TrueType)", L"LomaN.ttf"), ERROR_BADDB);
    EXPECT_EQ(Delete(kFontsKey, L"Loma (TrueType)"), ERROR_BADDB);
    EXPECT_EQ(dir_.ReadFile("config/ZORLauncher/registry.json"), damaged);
  }
}

TEST_F(RegistryTest, TheRunValueWritesAndRemovesTheAutostartEntry) {
  // The space in the folder name makes the quotes in the Exec line matter.
  std::string executable = dir_.Join("my games/launcher.exe");
  dir_.WriteFile("my games/launcher.exe", "x");
  ASSERT_EQ(
      SetString(kRunKey32, L"ZORLauncher", std::wstring(executable.begin(), executable.end())),
      ERROR_SUCCESS);
  ASSERT_TRUE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
  std::string entry = dir_.ReadFile("config/autostart/ZORLauncher.desktop");
  // The newlines on both sides make this match the whole line, not a part of a longer one.
  EXPECT_NE(entry.find("\nExec=\"" + executable + "\"\n"), std::string::npos) << entry;
  // Searching backwards from position 0 can match only at the start, so the entry must begin with
  // this header.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
  // Both forms of the Run key are the one key.
  EXPECT_EQ(Read(kRunKey, "ZORLauncher"), executable);

  // The value was written through the 32-bit path and is deleted through the other, and must then
  // be gone from both.
  ASSERT_EQ(Delete(kRunKey, L"ZORLauncher"), ERROR_SUCCESS);
  EXPECT_FALSE(dir_.Exists("config/autostart/ZORLauncher.desktop"));
  EXPECT_EQ(Read(kRunKey32, "ZORLauncher"), "<missing>");
}

TEST_F(RegistryTest, ARemovedAutostartEntryReadsAsNoRunValue) {
  ASSERT_EQ(SetString(kRunKey, L"ZORLauncher", L"/opt/zor/launcher.exe"), ERROR_SUCCESS);
  // The entry is removed without going through the registry calls. The value must vanish with it,
  // so no second copy in the store may answer for it.
  ASSERT_TRUE(RemoveAutostartFile());
  EXPECT_EQ(Read(kRunKey, "ZORLauncher"), "<missing>");
}

TEST(DesktopEntryExec, QuotesEachWordByTheEntryRules) {
  struct Case {
    std::vector<std::wstring> words;
    const char* exec;  // nullptr: refused
  } cases[] = {
      {{L"/opt/zor/launcher.exe"}, "\"/opt/zor/launcher.exe\""},
      {{L"/home/a b/launcher.exe", L"set_language"}, "\"/home/a b/launcher.exe\" \"set_language\""},
      {{L"/x/say \"hi\"$`"}, "\"/x/say \\\\\"hi\\\\\"\\\\$\\\\`\""},
      {{L"/x/100%"}, "\"/x/100%%\""},
      {{L"/x/a", L"back\\slash"}, "\"/x/a\" \"back\\\\\\\\slash\""},
      {{L"C:\\Games\\launcher.exe"}, "\"C:/Games/launcher.exe\""},
      {{L"/x/line\nbreak"}, nullptr},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    std::string exec;
    bool ok = DesktopEntryExec(c.words, exec);
    EXPECT_EQ(ok, c.exec != nullptr) << exec;
    if (ok && c.exec) {
      EXPECT_EQ(exec, c.exec);
    }
  }
}

// Only a pointer to sources_ is registered, so the destructor takes it back before the member is
// destroyed; otherwise later lookups would read a dead object.
class SystemFactsTest : public RegistryTest {
 protected:
  // Call this before reading machine keys, or they answer from the real system. Files under the
  // fake root may be written before or after it.
  void Use(const std::string& kernel_release) {
    sources_.root = dir_.Join("root");
    sources_.kernel_release = kernel_release;
    SetSystemFactSourcesForTesting(&sources_);
  }
  ~SystemFactsTest() override { SetSystemFactSourcesForTesting(nullptr); }

  SystemFactSources sources_;
};

TEST_F(SystemFactsTest, MachineKeysReadTheSystemsFiles) {
  dir_.WriteFile("root/etc/machine-id", "0123456789abcdef0123456789abcdef\n");
  // PRETTY_NAME wins over NAME when both are present, and its quotes are stripped.
  dir_.WriteFile("root/etc/os-release",
                 "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  // Two processors with different names show that the first one is taken.
  dir_.WriteFile("root/proc/cpuinfo",
                 "processor\t: 0\nmodel name\t: Test CPU @ 3.00GHz\n\nprocessor\t: 1\n"
                 "model name\t: Other\n");
  // The release splits at its first two dots: 6 is the major number, 1 the minor, and the rest,
  // 0-18-amd64, is the build.
  Use("6.1.0-18-amd64");
  const wchar_t* version = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";
  EXPECT_EQ(Read(version, "ProductName"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(Read(version, "CurrentMajorVersionNumber"), "dword 6");
  EXPECT_EQ(Read(version, "CurrentMinorVersionNumber"), "dword 1");
  EXPECT_EQ(Read(version, "CurrentBuild"), "0-18-amd64");
  EXPECT_EQ(Read(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString"),
            "Test CPU @ 3.00GHz");

  std::string guid = Read(L"SOFTWARE\\Microsoft\\Cryptography", "MachineGuid");
  // The result has the usual form of a GUID: 36 characters with dashes, and the version digit 4 at
  // index 14. It is derived from the machine id but must not contain it.
  ASSERT_EQ(guid.size(), 36u) << guid;
  EXPECT_EQ(guid[8], '-');
  EXPECT_EQ(guid[14], '4');
  EXPECT_EQ(guid.find("0123456789abcdef"), std::string::npos) << "the raw machine id leaked";
  // The same id must give the same GUID each time, and a changed id a different one, which also
  // shows that the file is read again.
  EXPECT_EQ(Read(L"SOFTWARE\\Microsoft\\Cryptography", "MachineGuid"), guid);
  dir_.WriteFile("root/etc/machine-id", "fedcba9876543210fedcba9876543210\n");
  EXPECT_NE(Read(L"SOFTWARE\\Microsoft\\Cryptography", "MachineGuid"), guid);
}

TEST_F(SystemFactsTest, MissingOrDamagedSourcesAreNotFound) {
  // Text that is not a machine id gives no GUID at all, instead of one made from bad input.
  dir_.WriteFile("root/etc/machine-id", "not-an-id\n");
  // Without PRETTY_NAME the plain NAME is used.
  dir_.WriteFile("root/etc/os-release", "NAME=Plain\n");
  // A release without numbers gives neither a version nor a build. No cpuinfo is written in this
  // test, so the processor name is missing too.
  Use("unknown");
  const wchar_t* version = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  EXPECT_EQ(Read(L"SOFTWARE\\Microsoft\\Cryptography", "MachineGuid"), "<missing>");
  EXPECT_EQ(Read(version, "ProductName"), "Plain");
  EXPECT_EQ(Read(version, "CurrentMajorVersionNumber"), "<missing>");
  EXPECT_EQ(Read(version, "CurrentBuild"), "<missing>");
  EXPECT_EQ(Read(version, "SomethingElse"), "<missing>");
  EXPECT_EQ(Read(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString"),
            "<missing>");
}

}  // namespace
