// The main window's pre-download panel: its four pages, the page the flow chooses, the download
// figures while the pre-download downloads, and the game's questions about it.

#include <utility>
#include <vector>

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "ui/controls/tab_box.h"
#include "ui/core/global_manager.h"
#include "windows/main_form.h"
#include "windows/main_form_flow.h"
#include "windows/tab_pre_dlc.h"
#include "windows/tab_pre_dlc_before.h"
#include "windows/tab_pre_dlc_download.h"
#include "windows/tab_pre_dlc_finish.h"

namespace {

// Builds four pages in a fixed order (0 none, 1 before, 2 download, 3 finish), and that position
// is the page number used everywhere here. SetPreDlcPage switches and refreshes them, while
// HandlePreDlcMessage passes on timer ticks, download figures and the game's questions. Figures
// and answers depend on the page shown at that moment, so the selection in the tab box is the
// state these methods share.
constexpr int kPreDlcPageCount = 4;
// Has to match the position of TabPreDlcDownload in the list that InitPreDlcTab builds, since
// OnPreDlcTimer finds the page by it.
constexpr int kPreDlcDownloadPage = 2;

}  // namespace

void MainForm::InitPreDlcTab() {
  predlc_tabs = dynamic_cast<ui::TabBox*>(FindControlByName(L"tab_predlc"));
  if (!predlc_tabs)
    return;
  std::vector<std::pair<MainComponents::TabPreDlc*, const wchar_t*>> pages = {
      {new MainComponents::TabPreDlc, L"main/tab_predlc_none.xml"},
      {new MainComponents::TabPreDlcBefore, L"main/tab_predlc_before.xml"},
      {new MainComponents::TabPreDlcDownload, L"main/tab_predlc_download.xml"},
      {new MainComponents::TabPreDlcFinish, L"main/tab_predlc_finish.xml"}};
  for (size_t index = 0; index < pages.size(); ++index) {
    auto [page, skin] = pages[index];
    page->SetTabBox(predlc_tabs);
    ui::GlobalManager::FillBox(page, skin, nullptr);
    predlc_tabs->AddAt(page, static_cast<int>(index));
    // Comes last, when the page has its tab box, its skin's controls and its place among the
    // pages.
    page->InitPage();
  }
  predlc_tabs->SelectItem(0);
}

void MainForm::ReleasePreDlcPages() {
  if (!predlc_tabs)
    return;
  // Runs while the box still holds the pages, as RemoveAll below takes away the way to reach them.
  for (int index = 0; index < predlc_tabs->GetCount(); ++index)
    if (auto* page = dynamic_cast<MainComponents::TabPreDlc*>(predlc_tabs->GetItemAt(index)))
      page->ReleaseControls();
  predlc_tabs->RemoveAll();
  // Later messages see null here: a timer tick does nothing and the game's questions are answered
  // with zeros.
  predlc_tabs = nullptr;
}

void MainForm::SetPreDlcPage(int page, LPARAM value) {
  if (!predlc_tabs)
    return;
  // A number outside 0 to 3 keeps the shown page, which is still refreshed below: page -1 with
  // value 5 refreshes the current page with 5.
  if (page >= 0 && page < kPreDlcPageCount)
    predlc_tabs->SelectItem(page);
  if (MainComponents::TabPreDlc* current = CurrentPreDlcPage())
    current->Refresh(static_cast<int32_t>(value));
}

MainComponents::TabPreDlc* MainForm::CurrentPreDlcPage() {
  if (!predlc_tabs)
    return nullptr;
  return dynamic_cast<MainComponents::TabPreDlc*>(predlc_tabs->GetItemAt(predlc_tabs->GetCurSel()));
}

// Null whenever another page is selected, even though the download page exists; callers use this
// as the test for "is it showing".
MainComponents::TabPreDlcDownload* MainForm::ShownPreDlcDownloadPage() {
  return dynamic_cast<MainComponents::TabPreDlcDownload*>(CurrentPreDlcPage());
}

bool MainForm::HandlePreDlcMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMsgPreDlcTimer:
      OnPreDlcTimer();
      return true;
    case kMsgGameQueryPreDlcState:
    case kMsgGameQueryPreDlcSize:
    case kMsgGameQueryPreDlcSpeed:
      AnswerPreDlcQuery(message);
      return true;
    case kMsgDownloadSpeed:
    case kMsgDownloadProgress:
    case kMsgDownloadPaused:
      // While the pre-download downloads, the download figures are its own.
      if (!launcher_windows::PreDownloadDownloads())
        return false;
      // The message counts as handled even when another page is showing and the figures are
      // dropped.
      ShowPreDlcDownloadFigures(message, wparam, lparam);
      return true;
    default:
      return false;
  }
}

// Speed messages carry the speed and then the time, progress messages two 64-bit amounts; for a
// pause message only an lparam of 1 means paused.
void MainForm::ShowPreDlcDownloadFigures(UINT message, WPARAM wparam, LPARAM lparam) {
  MainComponents::TabPreDlcDownload* page = ShownPreDlcDownloadPage();
  if (!page)
    return;
  if (message == kMsgDownloadSpeed)
    page->SetSpeedAndTime(static_cast<int32_t>(wparam), static_cast<int32_t>(lparam));
  else if (message == kMsgDownloadProgress)
    page->SetProgress(static_cast<int64_t>(wparam), static_cast<int64_t>(lparam));
  else
    page->ShowPaused(lparam == 1);
}

// The popup belongs to the download page while it shows; another page closes it.
void MainForm::OnPreDlcTimer() {
  if (!predlc_tabs)
    return;
  if (MainComponents::TabPreDlcDownload* page = ShownPreDlcDownloadPage()) {
    page->AnimateTitle();
    return;
  }
  // Fetched by position because it is not the selected page; the close is asked for on each tick
  // while another page shows.
  if (auto* download = dynamic_cast<MainComponents::TabPreDlcDownload*>(
          predlc_tabs->GetItemAt(kPreDlcDownloadPage)))
    download->ClosePopup();
}

// Each question gets exactly one reply route: the shown page's own state report or figures, or
// zeros when there is no suitable page, so the game is not left without an answer.
void MainForm::AnswerPreDlcQuery(UINT question) {
  LauncherData& data = LauncherData::GetInstance();
  MainComponents::TabPreDlcDownload* download = ShownPreDlcDownloadPage();
  if (question == kMsgGameQueryPreDlcState) {
    if (MainComponents::TabPreDlc* current = CurrentPreDlcPage())
      current->ReportStateToGame();
    else
      data.PostToGame(kMsgPreDlcState, 0, 0);
  } else if (question == kMsgGameQueryPreDlcSize) {
    // Total first, then downloaded: 400 of 1000 bytes goes out as (1000, 400).
    if (download)
      data.PostToGame(kMsgPreDlcSize, static_cast<WPARAM>(download->total_bytes()),
                      static_cast<LPARAM>(download->downloaded_bytes()));
    else
      data.PostToGame(kMsgPreDlcSize, 0, 0);
  } else if (download && !download->ShowsStopped()) {
    data.PostToGame(kMsgPreDlcSpeed, static_cast<WPARAM>(download->remaining_seconds()),
                    download->speed());
  } else {
    data.PostToGame(kMsgPreDlcSpeed, 0, 0);
  }
}
