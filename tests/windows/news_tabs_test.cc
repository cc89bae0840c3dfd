// The main window's news tabs on a skin that holds them: a label and a page per tab of the
// launcher's list, the chosen tab's look, pages that keep their last four rows, the hover
// colour of a label's name, and a press on a row's text opening its link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/data/app_messages.h"
#include "tests/windows/banner_fixture.h"
#include "ui/controls/list_box.h"
#include "ui/controls/tab_box.h"
#include "windows/news_item.h"
#include "windows/tab_label.h"
#include "windows/tab_page.h"

namespace test {
namespace {

NewsEntry Row(const std::string& content, const std::string& link = "Privacy") {
  return {content, "12/" + content, "more on " + content, link};
}

class NewsTabsTest : public BannerFormTest {
 protected:
  void OpenWithTabs(const std::vector<NewsTabEntry>& tabs) {
    LauncherData& data = LauncherData::GetInstance();
    data.news_tabs = tabs;
    data.common_links = {{"Privacy", "https://example.com/privacy"},
                         {"Evil", "javascript:alert(1)"}};
    OpenTestSkin();
    labels_ = Find<ui::ListBox>(L"tab_labels");
    pages_ = Find<ui::TabBox>(L"tab_pages");
    ASSERT_TRUE(labels_ && pages_);
  }

  MainComponents::TabLabel* LabelAt(int index) {
    MainComponents::TabLabel* label = nullptr;
    ui_.RunSync(
        [&] { label = dynamic_cast<MainComponents::TabLabel*>(labels_->GetItemAt(index)); });
    return label;
  }
  MainComponents::TabPage::NewsItem* RowAt(int page, int row) {
    MainComponents::TabPage::NewsItem* item = nullptr;
    ui_.RunSync([&] {
      if (auto* news = dynamic_cast<MainComponents::TabPage*>(pages_->GetItemAt(page)))
        item = dynamic_cast<MainComponents::TabPage::NewsItem*>(news->GetItemAt(row));
    });
    return item;
  }

  // One letter a label: x for the chosen tab (selected, its name disabled, so light green, its
  // line shown), o for the others (unselected, name enabled, no line), ? for anything between;
  // then the page the tab box shows.
  std::string Tabs() {
    std::string look;
    ui_.RunSync([&] {
      for (int i = 0; i < labels_->GetCount(); ++i) {
        auto* label = dynamic_cast<MainComponents::TabLabel*>(labels_->GetItemAt(i));
        if (!label || !label->name_label() || !label->line()) {
          look += '?';
          continue;
        }
        bool name_on = label->name_label()->IsEnabled();
        bool line_on = label->line()->IsVisible();
        bool chosen = label->IsSelected() && !name_on && line_on;
        bool other = !label->IsSelected() && name_on && !line_on;
        look += chosen ? 'x' : other ? 'o' : '?';
      }
      look += " page " + std::to_string(pages_->GetCurSel());
    });
    return look;
  }

  // The rows of a page: "content date" each.
  std::vector<std::string> Rows(int page) {
    std::vector<std::string> rows;
    ui_.RunSync([&] {
      auto* news = dynamic_cast<MainComponents::TabPage*>(pages_->GetItemAt(page));
      for (int i = 0; news && i < news->GetCount(); ++i) {
        auto* item = dynamic_cast<MainComponents::TabPage::NewsItem*>(news->GetItemAt(i));
        if (item && item->content_label() && item->date_label())
          rows.push_back(item->content_label()->GetUTF8Text() + " " +
                         item->date_label()->GetUTF8Text());
      }
    });
    return rows;
  }

  // The colour a label's name paints with, as the state and the hot fade give it.
  std::wstring NameColour(MainComponents::TabLabel* label) {
    std::wstring colour;
    ui_.RunSync([&] {
      ui::Label* name = label->name_label();
      ui::ControlStateType state = name->GetState();
      if (state == ui::kControlStateHot && name->GetHotAlpha() < 255)
        state = ui::kControlStateNormal;
      colour = name->TextColourName(state);
    });
    return colour;
  }

  ui::ListBox* labels_ = nullptr;
  ui::TabBox* pages_ = nullptr;
};

TEST_F(NewsTabsTest, TheFirstTabIsChosenAndAPressMovesTheChoice) {
  OpenWithTabs({{"News", {Row("a"), Row("b")}}, {"Events", {Row("c")}}, {"Empty", {}}});
  EXPECT_EQ(Tabs(), "xoo page 0");
  MainComponents::TabLabel* events = LabelAt(1);
  ui_.RunSync([&] { EXPECT_EQ(events->name_label()->GetUTF8Text(), "Events"); });
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"a 12/a", "b 12/b"}));
  EXPECT_EQ(Rows(1), (std::vector<std::string>{"c 12/c"}));
  EXPECT_TRUE(Rows(2).empty());

  Press(LabelAt(1));
  EXPECT_EQ(Tabs(), "oxo page 1");
  Click(LabelAt(2));
  EXPECT_EQ(Tabs(), "oox page 2");

  // A rebuild replaces the tabs and chooses the first again; no tabs leave both boxes empty.
  LauncherData::GetInstance().news_tabs = {{"Only", {Row("z")}}};
  Send(kMsgReloadPages);
  EXPECT_EQ(Tabs(), "x page 0");
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"z 12/z"}));
  LauncherData::GetInstance().news_tabs.clear();
  Send(kMsgReloadContent);
  EXPECT_EQ(Tabs(), " page -1");
}

TEST_F(NewsTabsTest, APageKeepsTheLastFourRowsInTheirOrder) {
  OpenWithTabs({{"News", {Row("1"), Row("2"), Row("3"), Row("4"), Row("5"), Row("6")}}});
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"3 12/3", "4 12/4", "5 12/5", "6 12/6"}));
  auto* first = RowAt(0, 0);
  ASSERT_NE(first, nullptr);
  ui_.RunSync([&] {
    EXPECT_EQ(first->content_label()->GetUTF8ToolTipText(), "more on 3");
    EXPECT_EQ(first->link(), "Privacy");
  });
}

TEST_F(NewsTabsTest, ARowsTextOpensItsLinkAndItsDateOpensNothing) {
  OpenWithTabs({{"News", {Row("privacy"), Row("script", "Evil"), Row("lost", "Unknown")}}});
  Click(RowAt(0, 0)->date_label());
  Click(RowAt(0, 1)->content_label());
  Click(RowAt(0, 2)->content_label());
  EXPECT_TRUE(Opened(0).empty());
  Click(RowAt(0, 0)->content_label());
  EXPECT_EQ(Opened(1), (std::vector<std::string>{"https://example.com/privacy"}));
}

TEST_F(NewsTabsTest, AHoveredNameLightsUpAndTheChosenOneStaysLit) {
  OpenWithTabs({{"News", {Row("a")}}, {"Events", {Row("b")}}});
  MainComponents::TabLabel* chosen = LabelAt(0);
  MainComponents::TabLabel* other = LabelAt(1);
  EXPECT_EQ(NameColour(other), L"gray");
  EXPECT_EQ(NameColour(chosen), L"light_green");

  Mouse(other, {MouseInput::Kind::kMove});
  EXPECT_EQ(NameColour(other), L"light_green");
  Mouse(pages_, {MouseInput::Kind::kMove});
  EXPECT_EQ(NameColour(other), L"gray");

  Mouse(chosen, {MouseInput::Kind::kMove});
  Mouse(pages_, {MouseInput::Kind::kMove});
  EXPECT_EQ(NameColour(chosen), L"light_green");
}

}  // namespace
}  // namespace test
