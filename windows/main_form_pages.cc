// The main window's pre-download panel. Its pages come with the pre-download tabs; until then
// the tab box stays empty and each step that needs a page finds none and changes nothing.

#include "ui/controls/tab_box.h"
#include "windows/main_form.h"

namespace {

constexpr int kPreDlcPageCount = 4;

}  // namespace

void MainForm::InitPreDlcTab() {
  predlc_tabs = dynamic_cast<ui::TabBox*>(FindControlByName(L"tab_predlc"));
}

void MainForm::SetPreDlcPage(int page, LPARAM) {
  if (!predlc_tabs)
    return;
  if (page >= 0 && page < kPreDlcPageCount && page < predlc_tabs->GetCount())
    predlc_tabs->SelectItem(page);
}
