/*
 * Tests installing and uninstalling the launcher's fonts. An install takes fonts from registered
 * resource blobs, writes them to the user's font folder, records a registry value for each, then
 * fills the UI face names and the anti-alias switch. Uninstalling removes the values and those
 * files that are still as the launcher wrote them. Blobs, face names and the switch are shared by
 * the process, so the fixture resets them around each test.
 */
#include "launcher/system/fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "launcher/system/registry_helpers.h"
#include "launcher/system/startup_values.h"
#include "launcher/system/ui_font_faces.h"
#include "platform/win32/font_api.h"
#include "platform/win32/resource_table.h"
#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

// Indexed like kFontRegistryNames: FontFile(i) and Registered(i) must speak of the same font.
const char* const kFiles[kFontCount] = {"LomaN.ttf",
                                        "LomaB.ttf",
                                        "SourceHanSansCNRegular.ttf",
                                        "SourceHanSansCNBold.ttf",
                                        "NotoSansArabic-Regular.ttf",
                                        "NotoSansArabic-Bold.ttf"};

// Small stand-ins for the embedded fonts: real Loma files for the two CJK slots, so that the
// faces come from what the font system reports for the installed files.
class FontsTest : public ::testing::Test {
 protected:
  FontsTest() : folders_(dir_.path()), working_(dir_.path()) {
    loma_ = ReadSystemFile("/usr/share/fonts/truetype/tlwg/Loma.ttf");
    loma_bold_ = ReadSystemFile("/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf");
    Register(138, "regular stand-in");
    Register(139, "bold stand-in");
    // The resource ids do not follow the file order: 143 becomes the regular CJK file at index 2
    // and 142 the bold one at index 3.
    RegisterBytes(143, loma_);
    RegisterBytes(142, loma_bold_);
    Register(140, "arabic stand-in");
    Register(141, "arabic bold stand-in");
    ResetUiState();
  }
  ~FontsTest() override {
    // The blobs point into strings this fixture owns, so the font system and the blob table let go
    // of them before the members are destroyed.
    ReleaseFontSystemForTesting();
    ClearResourceBlobsForTesting();
    ResetUiState();
  }

  static void ResetUiState() {
    for (std::wstring& face : UiFontFaces)
      face.clear();
    text_anti_alias_enabled = false;
    StartupTextAntiAliasWord = StartupValue();
  }

  // Returns an empty string when the file cannot be opened; the fresh install test asserts that
  // the regular font was really read.
  std::string ReadSystemFile(const char* path) {
    FILE* file = std::fopen(path, "rb");
    std::string bytes;
    if (!file)
      return bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
      bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
  }

  void Register(UINT id, const std::string& bytes) {
    // The blob refers to the bytes by pointer, so a copy is kept in the map, whose elements stay
    // at their address as others are added. Registering an id again replaces its copy.
    blobs_[id] = bytes;
    RegisterBytes(id, blobs_[id]);
  }
  void RegisterBytes(UINT id, const std::string& bytes) {
    RegisterResourceBlob(id, L"FONTS", reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
  }

  std::string FontFile(int index) { return "data/fonts/" + std::string(kFiles[index]); }
  std::string Store() { return dir_.ReadFile("config/ZORLauncher/registry.json"); }
  std::string Registered(int index) {
    std::string name;
    // Plain narrowing is right for ASCII names only, so the Chinese names at index 2 and 3 cannot
    // be looked up this way.
    for (const wchar_t* c = kFontRegistryNames[index]; *c; ++c)
      name += static_cast<char>(*c);  // ASCII rows only
    return ReadHklmString(kFontsRegistryKey, name);
  }

  TempDir dir_;
  ScopedUserFolders folders_;
  ScopedWorkingDir working_;
  std::string loma_;
  std::string loma_bold_;
  std::map<UINT, std::string> blobs_;
};

TEST_F(FontsTest, AFreshInstallWritesEveryFontAndValue) {
  ASSERT_FALSE(loma_.empty());
  ASSERT_TRUE(InstallFonts());
  EXPECT_EQ(dir_.ReadFile(FontFile(0)), "regular stand-in");
  EXPECT_EQ(dir_.ReadFile(FontFile(1)), "bold stand-in");
  EXPECT_EQ(dir_.ReadFile(FontFile(2)), loma_);
  EXPECT_EQ(dir_.ReadFile(FontFile(3)), loma_bold_);
  EXPECT_EQ(dir_.ReadFile(FontFile(5)), "arabic bold stand-in");
  EXPECT_EQ(Registered(0), "LomaN.ttf");
  EXPECT_EQ(Registered(4), "NotoSansArabic-Regular.ttf");
  EXPECT_EQ(Registered(1), "LomaB.ttf");
  // Spelled out in UTF-8 because Registered cannot narrow this name.
  EXPECT_EQ(ReadHklmString(kFontsRegistryKey, "思源黑体 CN Bold (TrueType)"),
            "SourceHanSansCNBold.ttf");
  // No partly written file may stay behind under its temporary name.
  EXPECT_FALSE(dir_.Exists("data/fonts/.SourceHanSansCNRegular.ttf.part"));

  const std::wstring expected[kUiFontFaceCount] = {L"Loma", L"Loma", L"Loma",
                                                   L"Loma", L"Loma", L"Loma"};
  for (int i = 0; i < kUiFontFaceCount; ++i)
    EXPECT_EQ(UiFontFaces[i], expected[i]) << i;
  EXPECT_TRUE(text_anti_alias_enabled);
}

TEST_F(FontsTest, PresentFontsWithTheirValuesWriteNothing) {
  ASSERT_TRUE(InstallFonts());
  std::string store = Store();
  // Different bytes in the resource must not replace a file that is already installed, and the
  // registry store must stay identical. The faces and the switch are still set on this second run.
  Register(138, "a newer build's bytes");
  ResetUiState();
  ASSERT_TRUE(InstallFonts());
  EXPECT_EQ(dir_.ReadFile(FontFile(0)), "regular stand-in");
  EXPECT_EQ(Store(), store);
  EXPECT_EQ(UiFontFaces[kButtonBoldFace], L"Loma");
  EXPECT_TRUE(text_anti_alias_enabled);
}

TEST_F(FontsTest, AMissingValueIsWrittenWithoutTouchingTheFile) {
  dir_.WriteFile(FontFile(1), "the user's own Loma Bold");
  ASSERT_TRUE(InstallFonts());
  EXPECT_EQ(dir_.ReadFile(FontFile(1)), "the user's own Loma Bold");
  EXPECT_EQ(Registered(1), "LomaB.ttf");
}

TEST_F(FontsTest, AMissingResourceStopsTheInstall) {
  ClearResourceBlobsForTesting();
  // Only the first font has a resource. It is written and recorded, the second stops the install,
  // and neither face names nor anti-aliasing are set.
  Register(138, "regular stand-in");
  EXPECT_FALSE(InstallFonts());
  EXPECT_TRUE(dir_.Exists(FontFile(0)));
  EXPECT_FALSE(dir_.Exists(FontFile(1)));
  EXPECT_EQ(Registered(0), "LomaN.ttf");
  EXPECT_EQ(Registered(1), "");
  for (const std::wstring& face : UiFontFaces)
    EXPECT_EQ(face, L"");
  EXPECT_FALSE(text_anti_alias_enabled);
}

TEST_F(FontsTest, AFontFolderThatCannotBeMadeFailsTheInstall) {
  // A plain file takes the folder's name, so the folder cannot be created; the install must fail
  // without replacing it or recording a value.
  dir_.WriteFile("data/fonts", "a file where the folder belongs");
  EXPECT_FALSE(InstallFonts());
  EXPECT_EQ(dir_.ReadFile("data/fonts"), "a file where the folder belongs");
  EXPECT_EQ(Registered(0), "");
  EXPECT_FALSE(text_anti_alias_enabled);
}

// The match is exact and case-sensitive: taa and text_anti_alias enable, as does giving no word,
// while another case or an added character disables.
TEST_F(FontsTest, TheAntiAliasWordIsComparedWhole) {
  struct Case {
    const wchar_t* word;  // nullptr: not given
    bool enabled;
  } cases[] = {
      {nullptr, true},
      {L"taa", true},
      {L"text_anti_alias", true},
      {L"TAA", false},
      {L"text_anti_alias2", false},
      {L"no", false},
  };
  for (const Case& c : cases) {
    ResetUiState();
    if (c.word)
      StartupTextAntiAliasWord.Set(c.word);
    ASSERT_TRUE(InstallFonts());
    EXPECT_EQ(text_anti_alias_enabled, c.enabled) << (c.word ? "given" : "not given");
  }
}

TEST_F(FontsTest, UninstallRemovesOnlyWhatTheLauncherWrote) {
  // This file is there before the install and the one at index 2 is altered after it. Both must
  // survive the uninstall, while the untouched files at index 0 and 3 go.
  dir_.WriteFile(FontFile(1), "the user's own Loma Bold");
  ASSERT_TRUE(InstallFonts());
  dir_.WriteFile(FontFile(2), "changed since the install");
  std::map<std::wstring, DWORD> failures;
  UninstallFonts(failures);
  EXPECT_TRUE(failures.empty());
  EXPECT_FALSE(dir_.Exists(FontFile(0)));
  EXPECT_EQ(dir_.ReadFile(FontFile(1)), "the user's own Loma Bold");
  EXPECT_EQ(dir_.ReadFile(FontFile(2)), "changed since the install");
  EXPECT_FALSE(dir_.Exists(FontFile(3)));
  // The registry value goes even where the file stays: index 1 is still the user's file, but its
  // value was written by the install.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Registered(i), "") << i;

  // Installed again, the record follows the new files.
  ASSERT_TRUE(InstallFonts());
  EXPECT_EQ(dir_.ReadFile(FontFile(0)), "regular stand-in");
  UninstallFonts(failures);
  EXPECT_FALSE(dir_.Exists(FontFile(0)));
}

TEST_F(FontsTest, AFailedDeletionIsReportedByFileName) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "permissions do not bind root";
  ASSERT_TRUE(InstallFonts());
  ::chmod(dir_.Join("data/fonts").c_str(), 0555);
  // The folder is read-only during the uninstall, so no file in it can be deleted. Write
  // permission returns before the first assertion, so a failing one cannot leave a folder that
  // resists cleanup.
  std::map<std::wstring, DWORD> failures;
  UninstallFonts(failures);
  ::chmod(dir_.Join("data/fonts").c_str(), 0755);
  ASSERT_EQ(failures.size(), static_cast<size_t>(kFontCount));
  EXPECT_EQ(failures[L"LomaN.ttf"], 5u);  // access denied
  EXPECT_TRUE(dir_.Exists(FontFile(0)));
  // The value is removed even though its file could not be.
  EXPECT_EQ(Registered(0), "");
}

}  // namespace
