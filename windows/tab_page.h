#pragma once

// The page of one news tab: a vertical list of news rows that keeps the last four added. Built
// from "main/tab_page.xml" into the news tab box, which owns it. UI thread.

#include <string>

#include "base/weak_callback.h"
#include "ui/controls/list_box.h"

namespace MainComponents {

class TabPage : public ui::ListBox, public virtual tbase::SupportWeakCallback {
 public:
  class NewsItem;

  static constexpr int kMaxNewsItems = 4;

  TabPage();

  // Appends a row; the oldest rows go once the page holds more than four.
  void AddNewsItem(const std::string& content,
                   const std::string& date,
                   const std::string& tooltip,
                   const std::string& link);
};

}  // namespace MainComponents
