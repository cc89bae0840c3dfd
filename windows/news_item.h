#pragma once

// One row of a news page: its text, which opens the row's link when pressed, and its date. Built
// from "main/news_item.xml" into the page, which owns it. UI thread.

#include <string>

#include "base/weak_callback.h"
#include "ui/controls/label.h"
#include "ui/controls/list_container_element.h"
#include "windows/tab_page.h"

namespace MainComponents {

class TabPage::NewsItem : public ui::ListContainerElement,
                          public virtual tbase::SupportWeakCallback {
 public:
  // After the skin was built: finds its labels; a press on the text opens the link.
  void InitElement();
  void Show(const std::string& content,
            const std::string& date,
            const std::string& tooltip,
            const std::string& link);

  ui::Label* content_label() const { return news_content_; }
  ui::Label* date_label() const { return news_date_; }
  const std::string& link() const { return link_; }

 private:
  bool OnContentButtonDown(ui::EventArgs* args);

  ui::Label* news_content_ = nullptr;
  ui::Label* news_date_ = nullptr;
  std::string link_;
};

}  // namespace MainComponents
