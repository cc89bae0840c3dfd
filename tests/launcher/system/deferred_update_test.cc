/*
 * Drives the two passes that finish an update at start: one for browser files, one for fonts. Each
 * test stages files and a JSON list of names under launcher/update, runs a pass, and checks what
 * reached its target, what left the staging folder and what became of the list. The passes take no
 * arguments, so they depend on the working folder and user folders the fixture sets up beforehand.
 */
#include "launcher/system/deferred_update.h"

#include <gtest/gtest.h>

#include "tests/platform/scoped_user_folders.h"
#include "tests/support/temp_dir.h"

namespace {

class DeferredUpdateTest : public ::testing::Test {
 protected:
  // working_ is built from LauncherFolder, which creates the folder first, so it exists before the
  // process changes into it.
  DeferredUpdateTest() : folders_(dir_.path()), working_(LauncherFolder(dir_)) {}

  static std::string LauncherFolder(const TempDir& dir) {
    dir.WriteFile("launcher/.keep", "");
    return dir.Join("launcher");
  }

  // TempDir's helpers take names below the test folder; the launcher folder is "launcher".
  static std::string L(const std::string& name) { return "launcher/" + name; }

  // Declared first because the other two members are built from it; it is also destroyed last,
  // after the working folder and user folders are restored.
  TempDir dir_;
  ScopedUserFolders folders_;
  ScopedWorkingDir working_;
};

TEST_F(DeferredUpdateTest, BrowserFilesGoIntoPlaceWithTheirFolders) {
  dir_.WriteFile(L("update/cef/new/a.dat"), "new a");
  dir_.WriteFile(L("update/cef/b.dat"), "new b");
  dir_.WriteFile(L("cef/b.dat"), "old b");
  // The last name has no staged file. For browser files that does not hold the list back: it is
  // deleted all the same.
  dir_.WriteFile(L("update/cef_update.txt"),
                 "[\"cef/new/a.dat\", \"cef/b.dat\", \"cef/gone.dat\"]");
  ApplyDeferredCefUpdate();
  EXPECT_EQ(dir_.ReadFile(L("cef/new/a.dat")), "new a");
  EXPECT_EQ(dir_.ReadFile(L("cef/b.dat")), "new b");
  EXPECT_FALSE(dir_.Exists(L("update/cef/new/a.dat")));
  EXPECT_FALSE(dir_.Exists(L("update/cef/b.dat")));
  EXPECT_FALSE(dir_.Exists(L("cef/gone.dat")));
  EXPECT_FALSE(dir_.Exists(L("update/cef_update.txt")));
}

TEST_F(DeferredUpdateTest, ListsThatCannotBeReadStay) {
  // Valid JSON, but an object where an array of names is expected, so both lists must survive byte
  // for byte.
  for (const char* list : {"update/cef_update.txt", "update/font_update.txt"})
    dir_.WriteFile(L(list), "{\"not\": \"a list\"}");
  ApplyDeferredCefUpdate();
  ApplyDeferredFontUpdate();
  EXPECT_EQ(dir_.ReadFile(L("update/cef_update.txt")), "{\"not\": \"a list\"}");
  EXPECT_EQ(dir_.ReadFile(L("update/font_update.txt")), "{\"not\": \"a list\"}");
}

TEST_F(DeferredUpdateTest, EmptyListsAreDeleted) {
  dir_.WriteFile(L("update/cef_update.txt"), "[]");
  dir_.WriteFile(L("update/font_update.txt"), "[]");
  ApplyDeferredCefUpdate();
  ApplyDeferredFontUpdate();
  EXPECT_FALSE(dir_.Exists(L("update/cef_update.txt")));
  EXPECT_FALSE(dir_.Exists(L("update/font_update.txt")));
}

TEST_F(DeferredUpdateTest, FontsGoToTheFontFolderAndTheLauncherFolder) {
  dir_.WriteFile(L("update/LomaN.ttf"), "new regular");
  dir_.WriteFile("data/fonts/LomaN.ttf", "old regular");
  dir_.WriteFile(L("update/font_update.txt"), "[\"LomaN.ttf\"]");
  ApplyDeferredFontUpdate();
  // One staged font ends up in two places: it replaces the old copy in the user's font folder and
  // is also put beside the launcher.
  EXPECT_EQ(dir_.ReadFile("data/fonts/LomaN.ttf"), "new regular");
  EXPECT_EQ(dir_.ReadFile(L("LomaN.ttf")), "new regular");
  EXPECT_FALSE(dir_.Exists(L("update/LomaN.ttf")));
  EXPECT_FALSE(dir_.Exists(L("update/font_update.txt")));
}

TEST_F(DeferredUpdateTest, AFontThatCannotBeCopiedKeepsTheListForTheNextPass) {
  dir_.WriteFile(L("update/LomaB.ttf"), "new bold");
  // LomaN.ttf is listed but not staged. LomaB.ttf must still be installed, and the list is
  // rewritten to hold the failed name alone.
  dir_.WriteFile(L("update/font_update.txt"), "[\"LomaN.ttf\", \"LomaB.ttf\"]");
  ApplyDeferredFontUpdate();
  EXPECT_EQ(dir_.ReadFile("data/fonts/LomaB.ttf"), "new bold");
  EXPECT_FALSE(dir_.Exists("data/fonts/LomaN.ttf"));
  ASSERT_TRUE(dir_.Exists(L("update/font_update.txt")));
  EXPECT_EQ(dir_.ReadFile(L("update/font_update.txt")), "[\n\t\"LomaN.ttf\"\n]");
  ApplyDeferredFontUpdate();
  EXPECT_TRUE(dir_.Exists(L("update/font_update.txt")));

  // The next start finds the missing file and finishes the list.
  dir_.WriteFile(L("update/LomaN.ttf"), "new regular");
  ApplyDeferredFontUpdate();
  EXPECT_EQ(dir_.ReadFile("data/fonts/LomaN.ttf"), "new regular");
  EXPECT_FALSE(dir_.Exists(L("update/font_update.txt")));
}

TEST_F(DeferredUpdateTest, NamesThatClimbOutOfTheFolderAreSkipped) {
  dir_.WriteFile(L("update/x.dat"), "payload");
  // From the launcher folder the first name leads to escaped.dat and the third to y, both directly
  // in the test folder, which is where the checks look.
  dir_.WriteFile(L("update/cef_update.txt"), "[\"../escaped.dat\", \"/abs.dat\", \"cef/../../y\"]");
  dir_.WriteFile(L("update/font_update.txt"), "[\"../../escaped.ttf\"]");
  ApplyDeferredCefUpdate();
  ApplyDeferredFontUpdate();
  EXPECT_FALSE(dir_.Exists("escaped.dat"));
  EXPECT_FALSE(dir_.Exists("y"));
  EXPECT_FALSE(dir_.Exists("escaped.ttf"));
  EXPECT_FALSE(dir_.Exists("data/escaped.ttf"));
  EXPECT_FALSE(dir_.Exists(L("update/cef_update.txt")));
  // Unlike a font that is merely missing, a refused name is not kept for another pass, so the list
  // goes.
  EXPECT_FALSE(dir_.Exists(L("update/font_update.txt")));
}

}  // namespace
