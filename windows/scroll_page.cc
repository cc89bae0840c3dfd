/*
 * Shows a banner picture and opens its link on a press. InitElement stores the link before it
 * looks for the picture, so link() works even without one.
 */
#include "windows/scroll_page.h"

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "windows/element_lookup.h"

namespace MainComponents {

void ScrollPage::InitElement(const std::string& image, const std::string& link) {
  link_ = link;
  bk_image_ = FindControlBelow(*this, L"bk_image");
  if (!bk_image_)
    return;
  bk_image_->AttachEvent(ui::kEventButtonDown, ToWeakCallback([this](ui::EventArgs* args) {
                           return OnImageButtonDown(args);
                         }));
  bk_image_->SetBkImage(tbase::UTF8ToUTF16(image));
}

void ScrollPage::Forget() {
  // With the pointer null, a press that still arrives fails the check in OnImageButtonDown and
  // opens nothing.
  bk_image_ = nullptr;
  link_.clear();
}

bool ScrollPage::OnImageButtonDown(ui::EventArgs* args) {
  if (args && bk_image_ && args->Sender == bk_image_)
    LauncherData::GetInstance().OpenUrl(link_, true);
  return false;
}

}  // namespace MainComponents
