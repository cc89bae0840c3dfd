// The main window's news tabs: a row of tab labels over a tab box of news pages, one of each per
// news tab entry. Every step that needs the labels or the pages does nothing without them.

#include "launcher/data/launcher_data.h"
#include "ui/controls/list_box.h"
#include "ui/controls/tab_box.h"
#include "ui/core/global_manager.h"
#include "windows/main_form.h"
#include "windows/tab_label.h"
#include "windows/tab_page.h"

namespace {

// Fills two parallel boxes from LauncherData's news tabs and keeps them in step by index alone:
// entry i becomes label i and page i. ReloadNewsTabs empties both boxes, rebuilds them and chooses
// the first entry. Selection events from the list and presses on a label both reach
// OnNewsTabEvent, which turns the label back into its index, and SelectNewsTab then applies that
// index to labels and pages alike.
MainComponents::TabLabel* LabelAt(ui::ListBox* labels, int index) {
  return dynamic_cast<MainComponents::TabLabel*>(labels->GetItemAt(index));
}

// The chosen label's name shows its disabled colour, the highlight, over its line.
void MarkLabel(MainComponents::TabLabel* label, bool chosen) {
  label->Selected(chosen, false);
  if (ui::Label* name = label->name_label())
    name->SetEnabled(!chosen);
  if (ui::Control* line = label->line())
    line->SetFadeVisible(chosen);
}

}  // namespace

void MainForm::InitNewsTabs() {
  tab_labels = dynamic_cast<ui::ListBox*>(FindControlByName(L"tab_labels"));
  // Attached once here, as the list outlives a reload; the labels are new each time, so
  // ReloadNewsTabs attaches theirs.
  if (tab_labels)
    tab_labels->AttachEvent(ui::kEventSelect, ToWeakCallback([this](ui::EventArgs* args) {
                              return OnNewsTabEvent(args);
                            }));
  tab_pages = dynamic_cast<ui::TabBox*>(FindControlByName(L"tab_pages"));
  ReloadNewsTabs();
}

void MainForm::ReloadNewsTabs() {
  if (!tab_labels || !tab_pages)
    return;
  // Empties both boxes first, so that a reload replaces the tabs and label i still belongs to page
  // i.
  ReleaseNewsTabs();
  const std::vector<NewsTabEntry>& tabs = LauncherData::GetInstance().news_tabs;
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    auto* label = new MainComponents::TabLabel;
    ui::GlobalManager::FillBoxWithCache(label, L"main/tab_label.xml", nullptr);
    tab_labels->AddAt(label, i);
    label->InitElement();
    if (ui::Label* name = label->name_label())
      name->SetUTF8Text(tabs[i].name);
    label->AttachEvent(ui::kEventButtonDown, ToWeakCallback([this](ui::EventArgs* args) {
                         return OnNewsTabEvent(args);
                       }));
    auto* page = new MainComponents::TabPage;
    ui::GlobalManager::FillBoxWithCache(page, L"main/tab_page.xml", nullptr);
    tab_pages->AddAt(page, i);
    for (const NewsEntry& news : tabs[i].entries)
      page->AddNewsItem(news.content, news.date, news.tooltip, news.link);
  }
  if (!tabs.empty())
    SelectNewsTab(0);
}

void MainForm::ReleaseNewsTabs() {
  if (!tab_labels || !tab_pages)
    return;
  tab_labels->RemoveAll();
  // The pages are reached through the tab box, so their items go before the box drops them.
  for (int i = 0; i < tab_pages->GetCount(); ++i)
    if (auto* page = dynamic_cast<MainComponents::TabPage*>(tab_pages->GetItemAt(i)))
      page->RemoveAll();
  tab_pages->RemoveAll();
}

void MainForm::SelectNewsTab(int index) {
  // With three pages, indexes 0 to 2 pass; -1 or 3 leaves the current choice as it is.
  if (!tab_labels || !tab_pages || index < 0 || index >= tab_pages->GetCount())
    return;
  // Marks every label, not just the new one, which clears the earlier highlight without
  // remembering it.
  for (int i = 0; i < tab_labels->GetCount(); ++i)
    if (MainComponents::TabLabel* label = LabelAt(tab_labels, i))
      MarkLabel(label, i == index);
  tab_pages->SelectItem(index);
}

bool MainForm::OnNewsTabEvent(ui::EventArgs* args) {
  if (!tab_labels || !args || !args->Sender)
    return false;
  MainComponents::TabLabel* label = nullptr;
  // The list's event comes from the list itself, so the label is looked up by the current
  // selection; a press names the label as its sender.
  if (args->Type == ui::kEventSelect && args->Sender->GetName() == L"tab_labels")
    label = LabelAt(tab_labels, tab_labels->GetCurSel());
  else if (args->Type == ui::kEventButtonDown)
    label = dynamic_cast<MainComponents::TabLabel*>(args->Sender);
  if (label)
    SelectNewsTab(tab_labels->GetItemIndex(label));
  return false;
}
