/*
 * Loads common_config.json from the resource folder and checks what it leaves in LauncherData:
 * titles, named links, the list of community buttons and replaced interface strings. Sections may
 * be split by language, and the language in the settings chooses the part to use. Later tests
 * follow the same data onwards, through a full resource reload that crosses from the UI thread to
 * the worker, and through OpenUrl, which looks up a link by its name and starts the web opener.
 */
#include "launcher/data/regional_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/skin_reload_service.h"
#include "platform/win32/shell_api.h"
#include "tests/support/file_wait.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"

namespace {

// The shapes differ on purpose. Service is one string for every language, while Titles and Privacy
// have en and ja. Forum has en alone, and FAQ shares its images between languages but keeps
// address and tooltip under en. STRING_X appears twice, the value of STRING_BAD is not text, and
// "broken" has no hot image.
constexpr char kConfig[] = R"({
  "OverwriteStrings": [{"key": "STRING_X", "value": "first"}, {"key": "STRING_X", "value": "later"},
                       {"key": "STRING_BAD", "value": 3}],
  "Titles": {"en": {"title_main": "Spring Event", "title_sub": "Now on"},
             "ja": {"title_main": "JA", "title_sub": "JA sub"}},
  "Privacy": {"en": "https://example.com/privacy", "ja": "https://example.com/ja/privacy"},
  "Service": "https://example.com/terms",
  "Forum": {"en": [
      {"name": "discord", "url": "https://example.com/d", "NormalImage": "d.png", "HotImage": "dh.png",
       "Tooltips": "STRING_TIP"},
      {"name": "broken", "url": "https://example.com/b", "NormalImage": "b.png"},
      {"name": "x", "url": "https://example.com/x", "NormalImage": "x.png", "HotImage": "xh.png"}]},
  "FAQ": {"NormalImage": "faq.png", "HotImage": "faqh.png",
          "en": {"url": "https://example.com/faq", "Tooltips": "STRING_FAQ"}}
})";

class RegionalConfig : public ::testing::Test {
 protected:
  // The resource path is global to the process: it points at this test's folder here and is
  // emptied again in the destructor.
  RegionalConfig() {
    ui::GlobalManager::CloseZip();
    ui::GlobalManager::SetResourcePath(tbase::UTF8ToUTF16(dir_.path()));
  }
  ~RegionalConfig() override { ui::GlobalManager::SetResourcePath(L""); }

  TempDir dir_;
  LauncherData data_;
};

TEST_F(RegionalConfig, AMissingLanguageFallsBackToEnglish) {
  dir_.WriteFile("common_config.json", kConfig);
  // Gives the string a value beforehand, so the check at the end shows that the configuration
  // overrides the language file and that the later of two equal keys wins. The bad entry beside
  // them doesn't make the load fail.
  ui::LanguageTable::GetInstance().ParseLines({L"STRING_X=from the file"});
  data_.settings.language = "pl";
  ASSERT_TRUE(LoadCommonConfig(data_));
  EXPECT_EQ(data_.common_titles["title_main"], L"Spring Event");
  EXPECT_EQ(data_.common_links["Privacy"], "https://example.com/privacy");
  EXPECT_EQ(data_.common_links["Service"], "https://example.com/terms");
  EXPECT_EQ(ui::LanguageTable::GetInstance().GetString(L"STRING_X"), L"later");
}

TEST_F(RegionalConfig, CommunityItemsNeedBothImages) {
  dir_.WriteFile("common_config.json", kConfig);
  // The fallback is decided for each section by itself: the titles come from ja, while Forum and
  // FAQ, which have no ja part, come from en in the same load.
  data_.settings.language = "ja";
  ASSERT_TRUE(LoadCommonConfig(data_));
  EXPECT_EQ(data_.common_titles["title_sub"], L"JA sub");
  ASSERT_EQ(data_.jump_links.size(), 3u);  // discord, x (broken has no hot image), FAQ
  EXPECT_EQ(data_.jump_links[0].name, "Forum_discord");
  EXPECT_EQ(data_.jump_links[0].tooltip_id, "STRING_TIP");
  EXPECT_EQ(data_.jump_links[1].name, "Forum_x");
  EXPECT_EQ(data_.jump_links[1].tooltip_id, "");  // nothing inherited from the item before
  EXPECT_EQ(data_.jump_links[2].name, "FAQ");
  EXPECT_EQ(data_.common_links.count("Forum_broken"), 0u);
  EXPECT_EQ(data_.common_links["FAQ"], "https://example.com/faq");
}

TEST_F(RegionalConfig, ReloadingTheResourcesReloadsTheSkinOnTheUiThreadBeforeTheWorkerHears) {
  ScopedWorkingDir working(dir_.path());
  dir_.WriteFile("common_config.json", kConfig);
  TestThread ui("MainThread", kThreadUI);
  TestThread worker("MiscThread", kThreadMisc);
  ASSERT_TRUE(ui.Start());
  ASSERT_TRUE(worker.Start());
  std::vector<std::string> journal;
  ui.RunSync([&] {
    SetSkinReloadService([&] {
      bool on_ui = ThreadRegistry::CurrentThreadId() == kThreadUI;
      journal.push_back(on_ui ? "skin" : "skin elsewhere");
    });
  });
  data_.resources_zip_state = 1;
  // The state is read inside the callback, so "done 0" shows that it had already gone from 1 to 0
  // when the callback ran.
  data_.ReloadResources(
      [&] { journal.push_back("done " + std::to_string(data_.resources_zip_state.load())); });
  // Flushed in the order the work travels. The worker's callback follows the skin reload, so
  // flushing the worker first could find its queue still empty.
  ui.Flush();
  worker.Flush();
  ui.RunSync([] { SetSkinReloadService(nullptr); });
  EXPECT_EQ(journal, (std::vector<std::string>{"skin", "done 0"}));
  EXPECT_EQ(data_.common_titles["title_main"], L"Spring Event");
}

TEST_F(RegionalConfig, FaqWithoutItsImageAddsNothingButTheForumStays) {
  // Forum is a bare list here, without languages, and is accepted as it stands. FAQ lacks
  // NormalImage, so neither its button nor its link is added.
  dir_.WriteFile(
      "common_config.json",
      R"({"Forum": [{"name": "d", "url": "https://e/d", "NormalImage": "a", "HotImage": "b"}],
                     "FAQ": {"HotImage": "h", "en": {"url": "https://e/faq"}}})");
  ASSERT_TRUE(LoadCommonConfig(data_));
  ASSERT_EQ(data_.jump_links.size(), 1u);
  EXPECT_EQ(data_.common_links.count("FAQ"), 0u);
}

TEST_F(RegionalConfig, AFailedLoadKeepsThePreviousData) {
  dir_.WriteFile("common_config.json", kConfig);
  ASSERT_TRUE(LoadCommonConfig(data_));
  // Text that can't be parsed and a file that is gone both return false, and the three buttons and
  // two titles of the first load survive.
  dir_.WriteFile("common_config.json", "{ not json");
  EXPECT_FALSE(LoadCommonConfig(data_));
  EXPECT_EQ(data_.jump_links.size(), 3u);
  std::filesystem::remove(dir_.Join("common_config.json"));
  EXPECT_FALSE(LoadCommonConfig(data_));
  EXPECT_EQ(data_.common_titles.size(), 2u);
}

TEST_F(RegionalConfig, OpenUrlOpensOnlyKnownWebLinks) {
  // Stands in for the browser and appends each argument followed by a bar. The single bar expected
  // at the end proves one launch with one argument, with the & in the address not split by a
  // shell.
  dir_.WriteFile("opener.sh",
                 "#!/bin/sh\nprintf '%s|' \"$@\" >> \"" + dir_.Join("opened.txt") + "\"\n");
  std::filesystem::permissions(dir_.Join("opener.sh"), std::filesystem::perms::owner_all);
  SetWebOpenerForTesting(tbase::UTF8ToUTF16(dir_.Join("opener.sh")));
  data_.main_window = reinterpret_cast<HWND>(1);
  data_.common_links["Privacy"] = "https://example.com/privacy?a=1&b=2";
  data_.common_links["Evil"] = "file:///etc/passwd";
  data_.OpenUrl("Undefined", true);
  data_.OpenUrl("Evil", true);
  data_.OpenUrl("Privacy", true);
  // The opener is a separate process, so its output may appear after OpenUrl has returned.
  WaitForFileText(dir_.Join("opened.txt"));
  EXPECT_EQ(dir_.ReadFile("opened.txt"), "https://example.com/privacy?a=1&b=2|");
  // The opener is a global setting, so it is put back before the next test.
  SetWebOpenerForTesting(L"");
  EXPECT_FALSE(IsOpenableWebAddress("javascript:alert(1)"));
  // The scheme is matched without regard to case, while a line break inside the address is enough
  // to refuse it.
  EXPECT_TRUE(IsOpenableWebAddress("HTTPS://example.com"));
  EXPECT_FALSE(IsOpenableWebAddress("https://example.com/\nx"));
}

}  // namespace
