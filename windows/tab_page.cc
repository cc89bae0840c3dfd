/*
 * Fills news rows from a skin and appends them below the older ones.
 */
#include "windows/tab_page.h"

#include "ui/core/global_manager.h"
#include "ui/framework/vlayout.h"
#include "windows/news_item.h"

namespace MainComponents {

TabPage::TabPage() : ui::ListBox(new ui::VLayout) {}

void TabPage::AddNewsItem(const std::string& content,
                          const std::string& date,
                          const std::string& tooltip,
                          const std::string& link) {
  auto* item = new NewsItem;
  // The row is filled from its skin first, before InitElement and Show work on it.
  ui::GlobalManager::FillBoxWithCache(item, L"main/news_item.xml", nullptr);
  AddAt(item, GetCount());
  item->InitElement();
  item->Show(content, date, tooltip, link);
  // A fifth row is appended first, and then row 0, the oldest, is removed.
  while (GetCount() > kMaxNewsItems)
    RemoveAt(0);
}

}  // namespace MainComponents
