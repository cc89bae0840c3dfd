// The main window's title texts: the game title, the installed version and the event titles of
// the regional configuration.

#include <map>
#include <string>

#include "launcher/data/launcher_data.h"
#include "ui/controls/label.h"
#include "windows/main_form.h"

namespace {

std::wstring TitleOf(const std::map<std::string, std::wstring>& titles, const char* key) {
  auto found = titles.find(key);
  return found == titles.end() ? std::wstring() : found->second;
}

std::string GameVersionText(LauncherData& data) {
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  return data.game_version_text;
}

}  // namespace

void MainForm::RefreshTitles() {
  LauncherData& data = LauncherData::GetInstance();
  if (title_label)
    title_label->SetTextId(L"STRING_GAME_TITLE", true);
  if (version_label)
    version_label->SetUTF8Text(GameVersionText(data));
  if (title_main_label)
    title_main_label->SetText(TitleOf(data.common_titles, "title_main"));
  if (title_sub_label)
    title_sub_label->SetText(TitleOf(data.common_titles, "title_sub"));
}
