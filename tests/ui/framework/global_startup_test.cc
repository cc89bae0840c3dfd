/*
 * Drives the process-wide ui::GlobalManager through startup, skin reload and box building with
 * real files in a temporary folder, then reads back the tables it filled. GlobalStartupTest makes
 * that folder the working folder, because the paths it passes are relative; GlobalBoxesTest
 * instead sets the folder as the resource root and never calls Startup. The manager and the
 * language table are static state shared by the whole process, so each fixture's destructor
 * empties what its tests filled.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "platform/win32/headless_windows.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/font_record.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/vbox.h"

namespace {

constexpr char kGlobalSkin[] =
    "<Global><Font id=\"title\" name=\"DejaVu Sans\" size=\"10\"/>"
    "<TextColor name=\"ink\" value=\"#ff112233\"/>"
    "<Class name=\"pane\" width=\"7\"/></Global>";

// The font and colour have new names while the class keeps its name with a new width. After a
// reload, a leftover "title" or "ink" would show that tables were merged, and a width of 7 that
// the old class survived.
constexpr char kReloadedGlobalSkin[] =
    "<Global><Font id=\"caption\" name=\"DejaVu Sans\" size=\"12\"/>"
    "<TextColor name=\"paper\" value=\"#ff445566\"/>"
    "<Class name=\"pane\" width=\"9\"/></Global>";

// The launcher's layout in a folder of the test, which is the working folder: skins under
// resources/themes/test, language files under resources/lang.
class GlobalStartupTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the folder exists and is already the working
  // folder when the files are written.
  GlobalStartupTest() {
    ui::GlobalManager::CloseZip();
    dir_.WriteFile("resources/themes/test/global.xml", kGlobalSkin);
    dir_.WriteFile("resources/lang/en.ini", "STRING_OK=Fine\n");
    dir_.WriteFile("resources/lang/de.ini", "STRING_OK=Gut\n");
  }
  // This body runs before the members are destroyed, so the manager shuts down while the test's
  // folder, scale and language are still in place.
  ~GlobalStartupTest() override {
    ui::GlobalManager::Shutdown();
    ui::GlobalManager::RemoveAllTextColors();
    ui::GlobalManager::RemoveAllClasses();
    ui::GlobalManager::RemoveAllBuilders();
    ui::LanguageTable::GetInstance().Clear();
  }

  // The theme path is relative to the resource path: the two join to resources\themes\test\, where
  // the constructor put global.xml.
  void Start() { ui::GlobalManager::Startup(L"resources\\", {}, L"themes\\test", L"en"); }

  // Must stay ahead of working_, which is initialised from its path. Destruction runs in reverse,
  // so working_ also ends before the folder object does.
  TempDir dir_;
  ScopedWorkingDir working_{dir_.path()};
  test::ScopedDpiScale dpi_{100, false};
  test::ScopedResourceLanguage restore_{L"", L"zh_CN"};
};

TEST_F(GlobalStartupTest, StartupLoadsTheGlobalSkinAndTheLanguage) {
  ASSERT_TRUE(test_fonts::UseTestFonts());

  Start();

  EXPECT_NE(ui::GlobalManager::GetRenderFactory(), nullptr);
  EXPECT_EQ(ui::GlobalManager::GetResourcePath(), L"resources\\themes\\test\\");
  EXPECT_EQ(ui::GlobalManager::GetLanguage(), L"en");
  EXPECT_NE(ui::GlobalManager::GetFont(L"title"), nullptr);
  // The skin's "#ff112233" is read with alpha first, giving 0xFF112233.
  EXPECT_EQ(ui::GlobalManager::GetTextColor(L"ink"), 0xFF112233u);
  EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"pane"), L"width=\"7\"");
  EXPECT_EQ(ui::LanguageTable::GetInstance().GetString(L"STRING_OK"), L"Fine");
}

TEST_F(GlobalStartupTest, StartupMakesTheProcessDpiAwareAndScalesTheGlobalFonts) {
  ASSERT_TRUE(test_fonts::UseTestFonts());
  UseHeadlessWindows(true);
  // Has to be set before Start, which reads the DPI. 144 against the standard 96 is 150 percent,
  // so the skin's font size 10 becomes 15.
  SetHeadlessDpi(144);

  Start();

  // Headless mode is undone before the checks, because a failing ASSERT returns at once and would
  // leave it on for later tests.
  SetHeadlessDpi(0);
  UseHeadlessWindows(false);
  EXPECT_TRUE(ui::DpiScale::GetInstance().aware);
  EXPECT_EQ(ui::DpiScale::GetInstance().scale, 150);
  ASSERT_NE(ui::GlobalManager::GetFont(L"title"), nullptr);
  EXPECT_EQ(ui::GlobalManager::GetFont(L"title")->size, 15);
}

TEST_F(GlobalStartupTest, AMissingGlobalSkinAndLanguageFileLeaveTheTablesEmpty) {
  // Seeds a string so that the empty result at the end proves startup cleared the old table.
  // Without it, a startup that left the table alone would pass too, since there is no pl.ini to
  // load.
  ui::LanguageTable::GetInstance().ParseLines({L"STRING_OK=Before"});
  std::filesystem::remove(dir_.Join("resources/themes/test/global.xml"));

  ui::GlobalManager::Startup(L"resources\\", {}, L"themes\\test", L"pl");

  EXPECT_EQ(ui::GlobalManager::GetFont(L"title"), nullptr);
  EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"pane"), L"");
  EXPECT_EQ(ui::LanguageTable::GetInstance().GetString(L"STRING_OK"), L"");
}

TEST_F(GlobalStartupTest, ReloadingTheSkinReplacesTheTablesThenRepaintsEveryWindow) {
  ASSERT_TRUE(test_fonts::UseTestFonts());
  Start();
  test::TestWindow window;
  window.AttachRoot(new ui::Control);
  ui::GlobalManager::AddWindow(&window);
  // Drops whatever attaching the root and adding the window recorded, so that the invalidations
  // counted below come from the reload.
  window.ClearRecords();
  dir_.WriteFile("resources/themes/test/global.xml", kReloadedGlobalSkin);
  ui::GlobalManager::SetLanguage(L"de");
  // Starts at 1 so that the later check for 0 also fails if the callback never runs.
  size_t invalidated_when_done = 1;

  // The empty path keeps the current resource root. The callback samples the window's
  // invalidations while the reload is under way: none then but some afterwards shows that the
  // callback runs before the repaint.
  ui::GlobalManager::ReloadSkin(L"", [&] { invalidated_when_done = window.invalidated().size(); });

  EXPECT_EQ(ui::GlobalManager::GetFont(L"title"), nullptr);
  EXPECT_NE(ui::GlobalManager::GetFont(L"caption"), nullptr);
  EXPECT_EQ(ui::GlobalManager::GetTextColor(L"paper"), 0xFF445566u);
  EXPECT_EQ(ui::GlobalManager::GetTextColor(L"ink"), 0u);
  EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"pane"), L"width=\"9\"");
  EXPECT_EQ(ui::LanguageTable::GetInstance().GetString(L"STRING_OK"), L"Gut");
  EXPECT_EQ(invalidated_when_done, 0u);
  EXPECT_FALSE(window.invalidated().empty());
  // The window is a local, so it is taken out of the manager's list before it goes out of scope.
  ui::GlobalManager::RemoveWindow(&window);
}

TEST_F(GlobalStartupTest, AReloadWithAPathMovesTheResourceRoot) {
  Start();
  dir_.WriteFile("other/global.xml", kReloadedGlobalSkin);

  // The path replaces the whole root and is not appended to resources\, and it gains the closing
  // backslash it was given without. An empty callback is accepted.
  ui::GlobalManager::ReloadSkin(L"other", {});

  EXPECT_EQ(ui::GlobalManager::GetResourcePath(), L"other\\");
  EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"pane"), L"width=\"9\"");
}

// Dropping the builders after each test keeps a document cached under one file name from serving a
// later test that uses the same name.
class GlobalBoxesTest : public ::testing::Test {
 protected:
  GlobalBoxesTest() { ui::GlobalManager::CloseZip(); }
  ~GlobalBoxesTest() override { ui::GlobalManager::RemoveAllBuilders(); }

  TempDir dir_;
  test::ScopedResourceLanguage resources_{tbase::UTF8ToUTF16(dir_.path()), L""};
};

TEST_F(GlobalBoxesTest, CreateBoxParsesAPathOnceAndBuildsATreeEachTime) {
  dir_.WriteFile("item.xml", "<Window><HBox name=\"row\"><Control/></HBox></Window>");

  std::unique_ptr<ui::Box> first(ui::GlobalManager::CreateBox(L"item.xml", nullptr));
  // With the file gone, the second call can succeed only from the document kept by the first. The
  // trees are still separate, so each caller owns its own.
  std::filesystem::remove(dir_.Join("item.xml"));
  std::unique_ptr<ui::Box> second(ui::GlobalManager::CreateBox(L"item.xml", nullptr));

  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  // The box returned is the HBox inside the Window element, not a wrapper around it: it has the
  // name "row" and one child.
  EXPECT_EQ(second->GetName(), L"row");
  EXPECT_EQ(second->GetCount(), 1);
}

TEST_F(GlobalBoxesTest, AFailedBuildIsNotCachedAndATopThatIsNoBoxGivesNothing) {
  // The file does not exist yet. Had this failure been remembered under the name, the same call
  // after the file is written would return null again.
  EXPECT_EQ(ui::GlobalManager::CreateBox(L"later.xml", nullptr), nullptr);
  dir_.WriteFile("later.xml", "<Window><VBox/></Window>");
  std::unique_ptr<ui::Box> built(ui::GlobalManager::CreateBox(L"later.xml", nullptr));
  EXPECT_NE(built, nullptr);

  dir_.WriteFile("plain.xml", "<Window><Control/></Window>");
  EXPECT_EQ(ui::GlobalManager::CreateBox(L"plain.xml", nullptr), nullptr);
}

TEST_F(GlobalBoxesTest, FillBoxWithCacheReusesTheDocumentAndFillBoxReadsTheFileEachTime) {
  dir_.WriteFile("page.xml", "<Window><Control name=\"a\"/><Control name=\"b\"/></Window>");
  ui::VBox cached_first;
  ui::VBox plain_first;
  ui::GlobalManager::FillBoxWithCache(&cached_first, L"page.xml", nullptr);
  ui::GlobalManager::FillBox(&plain_first, L"page.xml", nullptr);
  // Separates the two calls: the cached fill still yields two controls from the kept document,
  // while the plain fill has no file to read and adds none.
  std::filesystem::remove(dir_.Join("page.xml"));

  ui::VBox cached_again;
  ui::VBox plain_again;
  ui::GlobalManager::FillBoxWithCache(&cached_again, L"page.xml", nullptr);
  ui::GlobalManager::FillBox(&plain_again, L"page.xml", nullptr);

  EXPECT_EQ(cached_first.GetCount(), 2);
  EXPECT_EQ(plain_first.GetCount(), 2);
  EXPECT_EQ(cached_again.GetCount(), 2);
  EXPECT_EQ(plain_again.GetCount(), 0);
  // A null box is tolerated by both calls; returning without a crash is the whole check.
  ui::GlobalManager::FillBox(nullptr, L"page.xml", nullptr);
  ui::GlobalManager::FillBoxWithCache(nullptr, L"page.xml", nullptr);
}

}  // namespace
