/*
 * Fills one news row and opens its link when the text is pressed. InitElement must run first,
 * since Show writes through the label pointers it finds and skips a label that is missing. The
 * link string set by Show is read at the moment of the press, so a later Show changes the target
 * without attaching a new handler.
 */
#include "windows/news_item.h"

#include "launcher/data/launcher_data.h"
#include "windows/element_lookup.h"

namespace MainComponents {

void TabPage::NewsItem::InitElement() {
  news_content_ = FindControlBelowAs<ui::Label>(*this, L"news_content");
  news_date_ = FindControlBelowAs<ui::Label>(*this, L"news_date");
  if (!news_content_)
    return;
  news_content_->AttachEvent(ui::kEventButtonDown, ToWeakCallback([this](ui::EventArgs* args) {
                               return OnContentButtonDown(args);
                             }));
}

void TabPage::NewsItem::Show(const std::string& content,
                             const std::string& date,
                             const std::string& tooltip,
                             const std::string& link) {
  link_ = link;
  if (news_content_) {
    news_content_->SetUTF8Text(content);
    news_content_->SetUTF8ToolTipText(tooltip);
  }
  if (news_date_)
    news_date_->SetUTF8Text(date);
}

bool TabPage::NewsItem::OnContentButtonDown(ui::EventArgs* args) {
  // Only a press that came from the text label itself opens the link; other senders get true back
  // and do nothing.
  if (!args || !news_content_ || args->Sender != news_content_)
    return true;
  LauncherData::GetInstance().OpenUrl(link_, true);
  return false;
}

}  // namespace MainComponents
