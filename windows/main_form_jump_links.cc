// The main window's community links: one button per link of the regional configuration, which
// opens the link's address and reports the click.

#include "analytics/launcher_analytics.h"
#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "ui/controls/button.h"
#include "ui/core/language_table.h"
#include "ui/framework/hbox.h"
#include "windows/main_form.h"

namespace {

// A button as large as its image, which turns to the hot image as the mouse comes.
ui::Button* MakeLinkButton(const LinkEntry& link) {
  auto* button = new ui::Button;
  button->SetFixedWidth(ui::kDimensionAuto);
  button->SetFixedHeight(ui::kDimensionAuto);
  button->SetHorAlignType(ui::kHorAlignCenter);
  button->SetVerAlignType(ui::kVerAlignCenter);
  button->SetBkImage(tbase::UTF8ToUTF16(link.normal_image));
  button->GetAnimationManager().SetFadeHot(true);
  button->GetStateImages().SetImage(ui::kStateImageBk, ui::kControlStateHot,
                                    tbase::UTF8ToUTF16(link.hot_image));
  button->Arrange();
  button->SetUTF8DataID(link.name);
  if (!link.tooltip_id.empty())
    button->SetToolTipText(
        ui::LanguageTable::GetInstance().GetString(tbase::UTF8ToUTF16(link.tooltip_id)));
  return button;
}

}  // namespace

void MainForm::ReloadJumpLinks() {
  if (!jump_links)
    return;
  jump_links->RemoveAll();
  const std::vector<LinkEntry>& links = LauncherData::GetInstance().jump_links;
  for (int i = 0; i < static_cast<int>(links.size()); ++i) {
    ui::Button* button = MakeLinkButton(links[i]);
    button->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                          return OnJumpLinkClick(args);
                        }));
    jump_links->AddAt(button, i);
  }
}

// A link the configuration does not know, or whose address is no web address, opens nothing;
// the click is reported all the same.
bool MainForm::OnJumpLinkClick(ui::EventArgs* args) {
  if (!args || !args->Sender)
    return true;
  std::string name = args->Sender->GetUTF8DataID();
  LauncherData& data = LauncherData::GetInstance();
  data.OpenUrl(name, true);
  data.TrackUiClick("community", CommunityClickAction(name));
  return true;
}
