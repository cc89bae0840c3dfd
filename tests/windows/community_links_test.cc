// The main window's community links on the shipped skin: a button per link of the regional
// configuration, in its order, each opening only its web address and reporting the click; and
// the banner and news panels, which that skin leaves out, staying inert.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "launcher/data/analytics_service.h"
#include "launcher/data/app_messages.h"
#include "tests/windows/banner_fixture.h"
#include "ui/controls/button.h"
#include "ui/framework/hbox.h"
#include "windows/cef_dummy_control.h"

namespace test {
namespace {

using Report = std::pair<std::string, std::string>;

// Notes the clicks reported; every other report is dropped.
class ClickReports : public AnalyticsService {
 public:
  void TrackLauncherEvent(const std::string&,
                          const std::string&,
                          const std::string&,
                          const std::string&,
                          const std::string&,
                          bool) override {}
  void TrackLauncherDetail(const std::string&,
                           const std::string&,
                           const std::string&,
                           const std::string&) override {}
  void TrackAttribution(const std::string&,
                        const std::string&,
                        const std::string&,
                        const std::string&) override {}
  void TrackSettings(const std::string&, const std::string&, int, int) override {}
  void TrackUiClick(const std::string& uitype, const std::string& action) override {
    // Clicks can be reported on one thread while the test reads them on another, so both sides
    // take the lock.
    std::lock_guard<std::mutex> guard(lock_);
    clicks_.emplace_back(uitype, action);
  }
  void OnPublicIpResponse(int, const std::string&) override {}

  std::vector<Report> Clicks() {
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy made under the lock, so the caller can compare it while further reports come
    // in.
    return clicks_;
  }

 private:
  std::mutex lock_;
  std::vector<Report> clicks_;
};

// Installs ClickReports as the analytics service around each test and finds the row of link
// buttons. Opening the window is left to the test, so the service is in place before a button can
// be clicked.
class CommunityLinksTest : public BannerFormTest {
 protected:
  void SetUp() override {
    BannerFormTest::SetUp();
    SetAnalyticsService(&reports_);
  }
  void TearDown() override {
    // The base teardown runs while reports_ is still installed, so a late report finds a live
    // object. The pointer is cleared afterwards, before reports_ is destroyed with the fixture.
    BannerFormTest::TearDown();
    SetAnalyticsService(nullptr);
  }

  // The pointers hold only until a reload builds the row anew, so a test calls this again after
  // one. An item that is not a button comes back as null and still counts towards the size.
  std::vector<ui::Button*> Buttons() {
    std::vector<ui::Button*> buttons;
    auto* links = Find<ui::HBox>(L"jump_links");
    // ASSERT macros work only in functions returning void, so this one records the failure and the
    // loop condition below guards against the null.
    EXPECT_NE(links, nullptr);
    ui_.RunSync([&] {
      for (int i = 0; links && i < links->GetCount(); ++i)
        buttons.push_back(dynamic_cast<ui::Button*>(links->GetItemAt(i)));
    });
    return buttons;
  }

  ClickReports reports_;
};

TEST_F(CommunityLinksTest, TheConfigurationGivesItsButtonsInOrderAndEachOpensItsAddress) {
  OpenShippedSkin();
  std::vector<ui::Button*> buttons = Buttons();
  // Stops here on a wrong count, because the names and the indexes below rely on four buttons.
  ASSERT_EQ(buttons.size(), 4u);
  const char* const kNames[] = {"Forum_discord", "Forum_youtube", "Forum_x", "FAQ"};
  ui_.RunSync([&] {
    for (size_t i = 0; i < buttons.size(); ++i) {
      ASSERT_NE(buttons[i], nullptr);
      EXPECT_EQ(buttons[i]->GetUTF8DataID(), kNames[i]);
      // As large as the icon, which the zip holds in both states.
      RECT pos = buttons[i]->GetPos();
      EXPECT_GT(pos.right - pos.left, 0) << kNames[i];
      EXPECT_GT(pos.bottom - pos.top, 0) << kNames[i];
    }
    EXPECT_EQ(buttons[0]->GetBkImage().file_name, L"../menu/img_icon_discord_normal.png");
    // The normal icon is the button's background image, while the hover icon is kept among its
    // state images.
    EXPECT_EQ(buttons[0]->GetStateImages().GetImagePath(ui::kStateImageBk, ui::kControlStateHot),
              L"../menu/img_icon_discord_hot.png");
  });

  // The first and the last button, so a link handed to the wrong button would show in the
  // addresses.
  Click(buttons[0]);
  Click(buttons[3]);
  EXPECT_EQ(Opened(2),
            (std::vector<std::string>{"https://discord.example.com/kestrelmoor",
                                      "https://support.example.com/kestrelmoor/faq/en"}));
  // The reported action is the link's name without "Forum_": "Forum_discord" becomes "discord",
  // while "FAQ" has no such prefix and stays whole.
  EXPECT_EQ(reports_.Clicks(),
            (std::vector<Report>{{"community", "discord"}, {"community", "FAQ"}}));

  // A reload builds the row anew, not beside the old one.
  Send(kMsgReloadContent);
  // Still 4; a row added to the old one would give 8.
  EXPECT_EQ(Buttons().size(), 4u);
}

TEST_F(CommunityLinksTest, ALinkWithoutAWebAddressOpensNothingButIsReported) {
  LauncherData& data = LauncherData::GetInstance();
  // Opening also reads the regional configuration, so the lists are replaced after it and brought
  // to the window by the reload below.
  OpenShippedSkin();
  const std::string icon = "../menu/img_icon_faq_normal.png";
  // The third field is the key of the tooltip text: "STRING_SETTING" shows as "SETTINGS", and an
  // empty key gives an empty tooltip. The fourth names the entry in common_links; "Missing" has
  // none there.
  data.jump_links = {{icon, icon, "STRING_SETTING", "Forum_script"},
                     {icon, icon, "", "Forum_empty"},
                     {icon, icon, "", "Forum_file"},
                     {icon, icon, "", "Missing"}};
  data.common_links = {{"Forum_script", "javascript:alert(1)"},
                       {"Forum_empty", ""},
                       {"Forum_file", "file:///etc/passwd"}};
  Send(kMsgReloadContent);
  std::vector<ui::Button*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  ui_.RunSync([&] {
    EXPECT_EQ(buttons[0]->GetToolTipText(), L"SETTINGS");
    EXPECT_EQ(buttons[1]->GetToolTipText(), L"");
  });
  for (ui::Button* button : buttons)
    Click(button);
  EXPECT_TRUE(Opened(0).empty());
  // Each click is reported although nothing opened, and a name without an entry is reported as it
  // stands.
  EXPECT_EQ(reports_.Clicks(), (std::vector<Report>{{"community", "script"},
                                                    {"community", "empty"},
                                                    {"community", "file"},
                                                    {"community", "Missing"}}));
}

TEST_F(CommunityLinksTest, TheShippedSkinShowsNoBannerOrNewsWhateverTheLists) {
  LauncherData& data = LauncherData::GetInstance();
  // Filled before the window opens, so the panels are missing because of the skin and not for want
  // of content.
  data.scroll_pages = {{"logo_18x18.png", "FAQ"}, {"logo_18x18.png", "FAQ"}};
  data.news_tabs = {{"News", {{"text", "12/26", "tip", "FAQ"}}}};
  OpenShippedSkin();
  for (const wchar_t* name : {L"scroll_pages", L"dot_list", L"btn_scroll_left", L"btn_scroll_right",
                              L"tab_labels", L"tab_pages", L"poster_frame"})
    EXPECT_EQ(Find<ui::Control>(name), nullptr) << name;
  // Ticks and reloads still reach a window without these panels, so their handling has to cope
  // with the missing controls and leave the link row intact.
  Tick(2);
  Send(kMsgReloadPages);
  EXPECT_EQ(Buttons().size(), 4u);
  EXPECT_TRUE(Opened(0).empty());
  // Without the browser engine both web views are empty stand-ins; the announcement's has the
  // skin's size, the developer tools' stays hidden until it is used.
  for (const wchar_t* name : {L"webview", L"webview_debug"}) {
    auto* view = Find<MainComponents::CefDummyControl>(name);
    ASSERT_NE(view, nullptr);
    ui_.RunSync([&] {
      RECT pos = view->GetPos();
      // Made a string first, because comparing two wide literals directly would compare their
      // addresses.
      bool shown = std::wstring(name) == L"webview";
      // The hidden view takes no room in the layout: 0 by 0, against 490 by 305 for the other.
      EXPECT_EQ(pos.right - pos.left, shown ? 490 : 0);
      EXPECT_EQ(pos.bottom - pos.top, shown ? 305 : 0);
    });
  }
}

}  // namespace
}  // namespace test
