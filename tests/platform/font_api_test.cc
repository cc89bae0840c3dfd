/*
 * Checks where user fonts are kept and which family name a font file reports. The folder follows
 * the environment, which ScopedUserFolders sets up for the test, while the family names depend on
 * font packages installed on the machine.
 */
#include "platform/win32/font_api.h"

#include <gtest/gtest.h>

#include "platform/win32/native_path.h"
#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FontApi, TheFontFolderIsTheUsersAndIsCreated) {
  TempDir dir;
  ScopedUserFolders folders(dir.path());
  EXPECT_EQ(GetFontsFolderW(), WideFromNative(dir.Join("data/fonts")));
  EXPECT_TRUE(dir.Exists("data/fonts"));
  // A relative value is ignored, so the folder falls back to the one under HOME. With neither
  // variable set there is no folder, and the result is empty.
  folders.Set("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(GetFontsFolderW(), WideFromNative(dir.Join("home/.local/share/fonts")));
  folders.Set("XDG_DATA_HOME", nullptr);
  folders.Set("HOME", nullptr);
  EXPECT_EQ(GetFontsFolderW(), L"");
}

// The embedded files come from these packages; the names are what fontconfig reports for them.
TEST(FontApi, FamiliesAreTheOnesFontconfigReports) {
  // Regular and bold files share a family, since weight is not part of it. A path that cannot be
  // read gives an empty name, not an error.
  struct Case {
    const wchar_t* path;
    const wchar_t* family;
  } cases[] = {
      {L"/usr/share/fonts/truetype/tlwg/Loma.ttf", L"Loma"},
      {L"/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf", L"Loma"},
      {L"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", L"Noto Sans CJK SC"},
      {L"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", L"Noto Sans CJK SC"},
      {L"/nonexistent/font.ttf", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QueryFontFamily(c.path), c.family) << NativePath(c.path);
}

TEST(FontApi, AFileThatIsNoFontHasNoFamily) {
  TempDir dir;
  dir.WriteFile("fake.ttf", "not a font");
  EXPECT_EQ(QueryFontFamily(WideFromNative(dir.Join("fake.ttf"))), L"");
  EXPECT_FALSE(AddFontFileForProcess(WideFromNative(dir.Join("missing.ttf"))));
}

}  // namespace
