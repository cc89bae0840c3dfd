// The main window's banner strip: one page and one dot per banner entry, two arrows, and a tick
// on the worker that moves to the next page unless the player moved lately. Every step that
// needs the strip or the dot row does nothing without them.

#include "base/thread_registry.h"
#include "base/time_delta.h"
#include "launcher/data/launcher_data.h"
#include "ui/controls/button.h"
#include "ui/controls/list_box.h"
#include "ui/controls/scroll_bar.h"
#include "ui/core/global_manager.h"
#include "windows/main_form.h"
#include "windows/scroll_dot.h"
#include "windows/scroll_page.h"

namespace {

constexpr int64_t kScrollTickMicroseconds = 2000000;
// Ticks skipped after the player moved: the advance resumes at the fifth tick.
constexpr int kManualHoldTicks = 3;

MainComponents::ScrollDot* DotAt(ui::ListBox* dots, int index) {
  return dynamic_cast<MainComponents::ScrollDot*>(dots->GetItemAt(index));
}

// The shown dot is selected and its button disabled, which shows the filled image.
void MarkDots(ui::ListBox* dots, int shown) {
  for (int i = 0; i < dots->GetCount(); ++i) {
    MainComponents::ScrollDot* dot = DotAt(dots, i);
    if (!dot)
      continue;
    dot->Selected(i == shown, false);
    if (ui::Control* button = dot->dot_button())
      button->SetEnabled(i != shown);
  }
}

void ScrollToPage(ui::ListBox* pages, int index, bool animate) {
  int target = index * pages->GetHorizontalScrollUnit();
  int current = pages->GetScrollPos().cx;
  if (target > current)
    pages->LineRight(target - current, animate);
  else if (target < current)
    pages->LineLeft(current - target, animate);
}

// The strip moves only by the arrows, the dots and the tick.
void KeepStripStill(ui::ListBox* pages) {
  if (ui::ScrollBar* bar = pages->GetHorizontalScrollBar())
    bar->SetInternalVisible(false);
  pages->SetKeyboardEnabled(false);
  pages->SetWheelScrollEnabled(false);
}

void EnableArrow(ui::Button* arrow, bool enabled) {
  if (arrow)
    arrow->SetEnabled(enabled);
}

void FadeArrow(ui::Button* arrow, bool visible) {
  if (arrow)
    arrow->SetFadeVisible(visible);
}

}  // namespace

void MainForm::InitBannersAndNews() {
  InitScrollPages();
  InitNewsTabs();
}

void MainForm::ReleaseBannersAndNews() {
  ReleaseScrollPages();
  ReleaseNewsTabs();
  scroll_pages = dot_list = tab_labels = nullptr;
  scroll_left_button = scroll_right_button = nullptr;
  tab_pages = nullptr;
}

void MainForm::InitScrollPages() {
  scroll_pages = dynamic_cast<ui::ListBox*>(FindControlByName(L"scroll_pages"));
  if (scroll_pages)
    KeepStripStill(scroll_pages);
  dot_list = dynamic_cast<ui::ListBox*>(FindControlByName(L"dot_list"));
  if (dot_list)
    dot_list->AttachEvent(ui::kEventSelect, ToWeakCallback([this](ui::EventArgs* args) {
                            return OnDotListEvent(args);
                          }));
  scroll_left_button = dynamic_cast<ui::Button*>(FindControlByName(L"btn_scroll_left"));
  if (scroll_left_button)
    scroll_left_button->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                                      return OnScrollLeft(args);
                                    }));
  scroll_right_button = dynamic_cast<ui::Button*>(FindControlByName(L"btn_scroll_right"));
  if (scroll_right_button)
    scroll_right_button->AttachEvent(ui::kEventClick, ToWeakCallback([this](ui::EventArgs* args) {
                                       return OnScrollRight(args);
                                     }));
  scroll_index = -1;
  *scroll_hold_ticks = -1;
  StartScrollTick();
  ReloadScrollPages();
}

// The counter is shared, so that the tick never reaches into a window that is gone; the advance
// itself runs on the UI thread, bound to the window. It ticks whether or not the strip exists.
void MainForm::StartScrollTick() {
  std::shared_ptr<std::atomic<int>> hold_ticks = scroll_hold_ticks;
  std::function<void()> advance = ToWeakCallback([this] { AdvanceScrollPage(); });
  ThreadRegistry::PostRepeatedTask(
      kThreadMisc, ToWeakCallback([hold_ticks, advance] { ScrollPageTick(*hold_ticks, advance); }),
      tbase::TimeDelta::FromMicroseconds(kScrollTickMicroseconds), -1);
}

void MainForm::ScrollPageTick(std::atomic<int>& hold_ticks, const std::function<void()>& advance) {
  int hold = hold_ticks.load();
  if (hold < 0) {
    ThreadRegistry::PostTask(kThreadUI, advance);
    return;
  }
  // A move the player made meanwhile keeps its own count.
  hold_ticks.compare_exchange_strong(hold, hold - 1);
}

void MainForm::AdvanceScrollPage() {
  if (!dot_list || !scroll_pages)
    return;
  int count = scroll_pages->GetCount();
  if (count > 0)
    ShowScrollPage((scroll_index + 1) % count, true);
}

void MainForm::ReloadScrollPages() {
  if (!dot_list || !scroll_pages)
    return;
  ReleaseScrollPages();
  const std::vector<ScrollPageEntry>& entries = LauncherData::GetInstance().scroll_pages;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    auto* dot = new MainComponents::ScrollDot;
    ui::GlobalManager::FillBoxWithCache(dot, L"main/scroll_dot.xml", nullptr);
    dot_list->AddAt(dot, i);
    dot->InitElement();
    auto* page = new MainComponents::ScrollPage;
    ui::GlobalManager::FillBoxWithCache(page, L"main/scroll_page.xml", nullptr);
    scroll_pages->AddAt(page, i);
    page->InitElement(entries[i].image, entries[i].link);
  }
  FadeArrow(scroll_left_button, !entries.empty());
  FadeArrow(scroll_right_button, !entries.empty());
  if (!entries.empty())
    ShowScrollPage(0, false);
}

void MainForm::ReleaseScrollPages() {
  if (!dot_list || !scroll_pages)
    return;
  dot_list->RemoveAll();
  for (int i = 0; i < scroll_pages->GetCount(); ++i)
    if (auto* page = dynamic_cast<MainComponents::ScrollPage*>(scroll_pages->GetItemAt(i)))
      page->Forget();
  scroll_pages->RemoveAll();
  scroll_index = -1;
  *scroll_hold_ticks = -1;
}

void MainForm::ShowScrollPage(int index, bool animate) {
  if (!dot_list || !scroll_pages)
    return;
  int count = dot_list->GetCount();
  if (index < 0 || index >= count)
    return;
  dot_list->SelectItem(index, true, false);
  MarkDots(dot_list, index);
  ScrollToPage(scroll_pages, index, animate);
  scroll_index = index;
  bool several = count > 1;
  EnableArrow(scroll_left_button, several && index > 0);
  EnableArrow(scroll_right_button, several && index < count - 1);
}

bool MainForm::OnDotListEvent(ui::EventArgs* args) {
  if (!dot_list || !scroll_pages || !args || !args->Sender)
    return false;
  MainComponents::ScrollDot* dot = nullptr;
  if (args->Type == ui::kEventSelect && args->Sender->GetName() == L"dot_list")
    dot = DotAt(dot_list, dot_list->GetCurSel());
  else if (args->Type == ui::kEventButtonDown)
    dot = dynamic_cast<MainComponents::ScrollDot*>(args->Sender);
  if (!dot)
    return false;
  ShowScrollPage(dot_list->GetItemIndex(dot), true);
  *scroll_hold_ticks = kManualHoldTicks;
  return false;
}

bool MainForm::OnScrollLeft(ui::EventArgs*) {
  if (!dot_list)
    return true;
  int shown = dot_list->GetCurSel();
  if (shown > 0) {
    ShowScrollPage(shown - 1, true);
    *scroll_hold_ticks = kManualHoldTicks;
  }
  return true;
}

bool MainForm::OnScrollRight(ui::EventArgs*) {
  if (!dot_list)
    return true;
  int shown = dot_list->GetCurSel();
  if (shown < dot_list->GetCount() - 1) {
    ShowScrollPage(shown + 1, true);
    *scroll_hold_ticks = kManualHoldTicks;
  }
  return true;
}
