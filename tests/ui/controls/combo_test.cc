/*
 * Exercises a combo and its popup list in a headless window: where the popup opens, what closes
 * it, which selection and events follow, and when entries are deleted. SetUp places a combo with
 * three entries; Open clicks it and paints the popup, after which EntryPoint and ClickAt aim at
 * the popup's rows. Those helpers work in screen coordinates, while Click and Mouse take client
 * coordinates of the owner window. Messages are pumped after each step that may close a window,
 * before its state is checked. The recorded events and selects add up over a test, so expected
 * lists grow with each choice.
 */
#include "ui/controls/combo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "tests/ui/framework/recording_render_context.h"
#include "ui/controls/combo_wnd.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_container_element.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/layout.h"
#include "ui/framework/vlayout.h"
#include "ui/framework/window_builder.h"

namespace {

// RECT is a plain struct without an equality operator.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A combo 100 x 30 at client (10, 20) of the window at (100, 100): its popup opens at screen
// (110, 151) below it, or ends at screen y 120 above it.
class ComboTest : public test::ControlsWindowTest {
 protected:
  void SetUp() override {
    test::ControlsWindowTest::SetUp();
    // The entries name this colour, so it is registered before the first combo is made.
    ui::GlobalManager::AddTextColor(L"red", 0xFFFF0000);
    combo_ = NewCombo(3);
  }

  ui::Combo* NewCombo(int entries) {
    auto* combo = new ui::Combo;
    for (int index = 0; index < entries; ++index) {
      auto* entry = new ui::ListContainerElement;
      // Three rows of 30 and a one-pixel border above and below make the popup 92 high, the figure
      // behind the rectangles expected later.
      entry->SetFixedHeight(30);
      entry->SetText(L"entry" + std::to_wstring(index));
      entry->SetAttribute(L"font", L"test");
      entry->SetAttribute(L"normaltextcolor", L"red");
      // The left padding of 4 shows up in the painted text, which starts at x 14 in a combo placed
      // at x 10.
      entry->SetAttribute(L"textpadding", L"4,0,0,0");
      EXPECT_TRUE(combo->Add(entry));
    }
    Place(combo, {10, 20, 110, 50});
    Record(combo, {ui::kEventClick, ui::kEventSelect});
    // Keeps the event's parameters, which Record's list of senders and types does not show. The
    // first is the chosen index; the second is -1 even when another entry was selected before, so
    // it is not the previous index.
    combo->AttachEvent(ui::kEventSelect, [this](ui::EventArgs* args) {
      selects_.emplace_back(static_cast<int>(args->WParam), static_cast<int>(args->LParam));
      return true;
    });
    Paint();
    return combo;
  }

  // The entries live in the combo's list box, not among its own children. The cast is unchecked,
  // so the index must name an entry added by NewCombo.
  ui::ListContainerElement* Entry(int index) const {
    return static_cast<ui::ListContainerElement*>(combo_->GetListBox()->GetItemAt(index));
  }

  HWND Popup() const { return combo_->GetPopup() ? combo_->GetPopup()->GetHWND() : nullptr; }

  // A click released over the combo opens it; the popup is painted so its entries have places.
  HWND Open() {
    // This is the centre of the combo, which covers x 10 to 110 and y 20 to 50.
    Click({60, 35});
    HWND popup = Popup();
    if (popup) {
      UpdateWindow(popup);
      PumpMessages();
    }
    return popup;
  }

  void MouseAt(HWND window, MouseInput::Kind kind, POINT screen) {
    MouseInput input;
    input.kind = kind;
    // A move carries no button; presses and releases are those of the left one.
    input.button = kind == MouseInput::Kind::kMove ? MouseButton::kNone : MouseButton::kLeft;
    input.point = screen;
    DeliverMouseInput(window, input);
    PumpMessages();
  }

  void ClickAt(HWND window, POINT screen) {
    // The pointer is moved there first, so that the press comes with the entry already under it.
    MouseAt(window, MouseInput::Kind::kMove, screen);
    MouseAt(window, MouseInput::Kind::kButtonDown, screen);
    MouseAt(window, MouseInput::Kind::kButtonUp, screen);
  }

  // The popup's entry rows start one pixel (the list's border) below its top.
  static POINT EntryPoint(HWND popup, int index) {
    RECT rect{};
    GetWindowRect(popup, &rect);
    // With the popup's top at 151, entry 1 gives y = 151 + 1 + 30 + 15 = 197, the middle of its
    // row from 182 to 212.
    return {rect.left + 50, rect.top + 1 + 30 * index + 15};
  }

  // Paints the control into a recording context instead of the window and returns the text drawing
  // calls as lines, so a test can compare text, place, colour and font at once.
  std::vector<std::string> PaintedTexts(ui::Control* control) {
    auto journal = std::make_shared<test::RenderJournal>();
    test::RecordingRenderContext context("window", journal);
    control->Paint(&context, control->GetPos(true));
    std::vector<std::string> texts;
    for (const std::string& line : journal->lines()) {
      // rfind with position 0 matches only at the start of the line, which makes it a prefix test.
      if (line.rfind("window DrawText ", 0) == 0)
        texts.push_back(line);
    }
    return texts;
  }

  ui::Combo* combo_ = nullptr;
  std::vector<std::pair<int, int>> selects_;
};

TEST_F(ComboTest, ThePopupOpensUnderTheComboOrAboveItWhenThereIsNoRoomOrItIsAsked) {
  struct PlaceCase {
    const char* name;
    int entries;
    const wchar_t* popup_top;
    const wchar_t* drop_box_size;
    LONG work_bottom;
    RECT expected;
    bool scrolls;
  };
  // Three entries need 92 pixels, so the popup runs from 151 to 243. Ten would need 302 and are
  // cut to the 150 of the drop box size, ending at 301 with a scroll range. A work area ending at
  // 240 cannot hold 243, so the popup goes above, from 120 - 92 = 28. A drop box width of 0 takes
  // the combo's 100 pixels, while 150 is used as given.
  const PlaceCase cases[] = {
      {"three entries", 3, L"false", L"0,150", 1080, {110, 151, 210, 243}, false},
      {"ten entries", 10, L"false", L"0,150", 1080, {110, 151, 210, 301}, true},
      {"no room below", 3, L"false", L"0,150", 240, {110, 28, 210, 120}, false},
      {"asked to open above", 3, L"true", L"0,150", 1080, {110, 28, 210, 120}, false},
      {"a drop box of its own", 3, L"false", L"150,60", 1080, {110, 151, 260, 211}, true},
  };
  // Each case places a combo of its own in the same spot, so the one from SetUp has to go first.
  root_->Remove(combo_);
  for (const PlaceCase& place : cases) {
    SCOPED_TRACE(place.name);
    // The work area must be in place before the popup opens, since it decides between below and
    // above.
    SetHeadlessMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, place.work_bottom}, true}});
    combo_ = NewCombo(place.entries);
    combo_->SetAttribute(L"popuptop", place.popup_top);
    combo_->SetAttribute(L"dropboxsize", place.drop_box_size);
    HWND popup = Open();
    ASSERT_NE(popup, nullptr);
    RECT rect{};
    GetWindowRect(popup, &rect);
    EXPECT_TRUE(SameRect(place.expected, rect))
        << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    EXPECT_EQ(place.scrolls, combo_->GetListBox()->HasVerticalScrollRange());
    combo_->Deactivate();
    PumpMessages();
    EXPECT_FALSE(IsWindow(popup));
    root_->Remove(combo_);
    PumpMessages();
  }
  // The loop removed its last combo, so combo_ is pointed at a live one again.
  combo_ = NewCombo(0);
}

TEST_F(ComboTest, InsideAScrolledBoxThePopupOpensWhereTheComboIsShown) {
  root_->Remove(combo_);
  auto* scrolled = Place(new ui::ScrollableBox(new ui::VLayout), {0, 0, 200, 100});
  scrolled->EnableScrollBar(true, false);
  auto* spacer = new ui::Control;
  spacer->SetFixedHeight(150);
  scrolled->Add(spacer);
  combo_ = new ui::Combo;
  combo_->SetFixedWidth(100);
  combo_->SetFixedHeight(30);
  auto* entry = new ui::ListContainerElement;
  entry->SetFixedHeight(30);
  combo_->Add(entry);
  scrolled->Add(combo_);
  // Without this control the content would be 180 high in a view of 100, too short to scroll by
  // 100.
  auto* below = new ui::Control;
  below->SetFixedHeight(100);
  scrolled->Add(below);
  Paint();
  scrolled->SetScrollPos({0, 100});
  Paint();
  // Content rows 150 to 180, scrolled up by 100: shown at client rows 50 to 80.
  combo_->Activate();
  ASSERT_NE(Popup(), nullptr);
  RECT rect{};
  GetWindowRect(Popup(), &rect);
  // The combo's shown bottom, client row 80, is screen row 180. The popup starts one below that
  // and is 32 high: one row of 30 and two border pixels.
  EXPECT_TRUE(SameRect({100, 181, 200, 213}, rect))
      << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
}

TEST_F(ComboTest, ChoosingAnEntryByMouseClosesThePopupShowsItsTextAndRaisesOneSelect) {
  HWND popup = Open();
  ASSERT_NE(popup, nullptr);
  // Opening raises the click alone; a select comes only with a choice.
  EXPECT_EQ(Events({{combo_, ui::kEventClick}}), events_);
  // A second activation while open opens nothing more.
  combo_->Activate();
  EXPECT_EQ(popup, Popup());
  EXPECT_EQ(1u, events_.size());

  ClickAt(popup, EntryPoint(popup, 1));
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(nullptr, combo_->GetPopup());
  EXPECT_EQ(1, combo_->GetCurSel());
  // The combo and its list each report a current index, and the two must agree.
  EXPECT_EQ(1, combo_->GetListBox()->GetCurSel());
  EXPECT_EQ(Events({{combo_, ui::kEventClick}, {combo_, ui::kEventSelect}}), events_);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, -1}}), selects_);
  // Back in its window, focused, with the list out of every window.
  EXPECT_EQ(window_, combo_->GetWindow());
  EXPECT_EQ(combo_, window_->GetFocus());
  EXPECT_EQ(window_->GetHWND(), GetActiveWindow());
  EXPECT_EQ(nullptr, combo_->GetListBox()->GetWindow());
  // The combo draws the chosen entry's text in that entry's own colour, font and padding.
  EXPECT_EQ(std::vector<std::string>(
                {"window DrawText 14,20,110,50 'entry1' ffff0000 'test' 00008024 255 false"}),
            PaintedTexts(combo_));

  // It opens again, with the chosen entry still selected.
  popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Entry(1)->IsSelected());
  ClickAt(popup, EntryPoint(popup, 2));
  EXPECT_EQ(2, combo_->GetCurSel());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, -1}, {2, -1}}), selects_);
}

TEST_F(ComboTest, SelectItemRefusesTheCurrentAMissingOrAnUnselectableEntry) {
  // Nothing is selected yet, so there is no text to draw.
  EXPECT_TRUE(PaintedTexts(combo_).empty());
  EXPECT_TRUE(combo_->SelectItem(1));
  EXPECT_TRUE(Entry(1)->IsSelected());
  Entry(2)->SetEnabled(false);
  // In turn: the current entry, one index before the range 0 to 2, one after it, and the disabled
  // entry.
  for (int index : {1, -1, 3, 2}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(combo_->SelectItem(index));
    EXPECT_EQ(1, combo_->GetCurSel());
    EXPECT_EQ(1, combo_->GetListBox()->GetCurSel());
    EXPECT_TRUE(Entry(1)->IsSelected());
  }
  // Even the SelectItem call that succeeded raised no event, unlike a choice made in the popup.
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(std::vector<std::string>(
                {"window DrawText 14,20,110,50 'entry1' ffff0000 'test' 00008024 255 false"}),
            PaintedTexts(combo_));
}

// Ways the open popup loses the focus to something other than itself.
enum class Away { kOwnerClick, kComboClick, kOutsideClick, kOwnerFocusLost, kDeactivate };

TEST_F(ComboTest, LosingTheFocusClosesThePopupWithoutChangingTheSelection) {
  struct AwayCase {
    const char* name;
    Away away;
  };
  const AwayCase cases[] = {
      {"a click in the owner beside the combo", Away::kOwnerClick},
      {"a press on the combo itself", Away::kComboClick},
      {"a click outside the program", Away::kOutsideClick},
      {"the owner loses the display focus", Away::kOwnerFocusLost},
      {"the combo is deactivated", Away::kDeactivate},
  };
  // Entry 2 is selected so that hovering over entry 0 later would show up as a change if it
  // counted as a choice.
  ASSERT_TRUE(combo_->SelectItem(2));
  for (const AwayCase& away : cases) {
    SCOPED_TRACE(away.name);
    // An earlier case may have taken the focus from the owner, so each one starts by giving it
    // back.
    SetFocus(window_->GetHWND());
    PumpMessages();
    HWND popup = Open();
    ASSERT_NE(popup, nullptr);
    // The pointer passes over another entry on its way out.
    MouseAt(popup, MouseInput::Kind::kMove, EntryPoint(popup, 0));
    switch (away.away) {
      case Away::kOwnerClick:
        Click({250, 150});
        break;
      case Away::kComboClick:
        // Only the press is sent, as a full click might open the popup again before the checks.
        Mouse(MouseInput::Kind::kButtonDown, {60, 35});
        break;
      case Away::kOutsideClick:
        // The popup's pointer grab reports a press outside every window of the program to it.
        ClickAt(popup, {1500, 900});
        break;
      case Away::kOwnerFocusLost:
        DeliverFocusChange(window_->GetHWND(), false);
        PumpMessages();
        break;
      case Away::kDeactivate:
        combo_->Deactivate();
        PumpMessages();
        break;
    }
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(nullptr, combo_->GetPopup());
    EXPECT_EQ(2, combo_->GetCurSel());
    EXPECT_EQ(2, combo_->GetListBox()->GetCurSel());
    EXPECT_TRUE(selects_.empty());
    // Ends the press left open by the combo case. The point lies outside the combo, so the release
    // does not complete a click on it.
    Mouse(MouseInput::Kind::kButtonUp, {250, 150});
  }
}

TEST_F(ComboTest, KeysInTheOpenListChooseAnEntry) {
  struct KeyCase {
    int key;
    int selected;
  };
  // Each key starts from the entry the previous one chose: down goes from 0 to 1, End to 2 and
  // Home back to 0. One key press both selects and closes the popup, so every case opens it anew.
  const KeyCase cases[] = {{VK_DOWN, 1}, {VK_END, 2}, {VK_HOME, 0}};
  ASSERT_TRUE(combo_->SelectItem(0));
  std::vector<std::pair<int, int>> expected;
  for (const KeyCase& key : cases) {
    SCOPED_TRACE(key.key);
    HWND popup = Open();
    ASSERT_NE(popup, nullptr);
    Key(key.key);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(key.selected, combo_->GetCurSel());
    // selects_ is not cleared between the cases, so the expected list grows along with it.
    expected.emplace_back(key.selected, -1);
    EXPECT_EQ(expected, selects_);
  }
}

TEST_F(ComboTest, TheComboDestroyedWhileOpenClosesItsPopup) {
  HWND popup = Open();
  ASSERT_NE(popup, nullptr);
  // Leaves the pointer over an entry, so the popup has a hovered control at the moment the combo
  // goes.
  MouseAt(popup, MouseInput::Kind::kMove, EntryPoint(popup, 1));
  // The flag expires when the entry is destroyed, which lets the test see the deletion without
  // touching a dead pointer.
  std::weak_ptr<tbase::WeakFlag> entry = Entry(1)->GetWeakFlag();
  root_->Remove(combo_);
  combo_ = nullptr;
  PumpMessages();
  EXPECT_TRUE(entry.expired());
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(window_->GetHWND(), GetActiveWindow());
  // Clicks where the combo stood; the owner must handle this without reaching the deleted control.
  Click({60, 35});
}

TEST_F(ComboTest, TheOwnerWindowDestroyedWhileOpenTakesThePopupFirst) {
  HWND popup = Open();
  ASSERT_NE(popup, nullptr);
  MouseAt(popup, MouseInput::Kind::kMove, EntryPoint(popup, 1));
  // Only the window is destroyed by name. The popup has to go with it and the list has to leave
  // its window, while the combo itself can still be asked about both.
  DestroyWindow(window_->GetHWND());
  PumpMessages();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(nullptr, combo_->GetPopup());
  EXPECT_EQ(nullptr, combo_->GetListBox()->GetWindow());
}

TEST_F(ComboTest, TheComboReleasesItsEntriesUnlessItsAutoDestroyIsOff) {
  // The flags keep the original order: once entry 1 is removed, alive[2] still belongs to the
  // entry that has moved to index 1.
  std::vector<std::weak_ptr<tbase::WeakFlag>> alive;
  for (int index = 0; index < 3; ++index)
    alive.push_back(Entry(index)->GetWeakFlag());
  // One goes while the popup is open and the pointer is over it.
  HWND popup = Open();
  ASSERT_NE(popup, nullptr);
  MouseAt(popup, MouseInput::Kind::kMove, EntryPoint(popup, 1));
  EXPECT_TRUE(combo_->Remove(Entry(1)));
  PumpMessages();
  EXPECT_TRUE(alive[1].expired());
  EXPECT_EQ(2, combo_->GetCount());
  // Moves off the row whose entry was just deleted while hovered, so a pointer still held to it
  // would be used here.
  MouseAt(popup, MouseInput::Kind::kMove, EntryPoint(popup, 0));
  combo_->Deactivate();
  PumpMessages();
  // Two entries are left, so index 2 is past the end.
  EXPECT_FALSE(combo_->RemoveAt(2));
  EXPECT_FALSE(combo_->Add(nullptr));
  // An entry the combo already holds is refused, which keeps it from being listed, and later
  // deleted, twice.
  EXPECT_FALSE(combo_->Add(Entry(0)));

  combo_->RemoveAll();
  PumpMessages();
  EXPECT_TRUE(alive[0].expired());
  EXPECT_TRUE(alive[2].expired());
  EXPECT_EQ(-1, combo_->GetCurSel());

  // With the combo's auto-destroy off the caller keeps what it takes out.
  combo_->SetAutoDestroy(false);
  // The unique_ptr owns this entry throughout, so a deletion by the combo would free it twice.
  auto kept = std::make_unique<ui::ListContainerElement>();
  ASSERT_TRUE(combo_->Add(kept.get()));
  ASSERT_TRUE(combo_->Remove(kept.get()));
  PumpMessages();
  EXPECT_EQ(nullptr, kept->GetParent());
  EXPECT_EQ(0, combo_->GetCount());

  // An entry still held is deleted with the combo.
  combo_->SetAutoDestroy(true);
  auto* held = new ui::ListContainerElement;
  ASSERT_TRUE(combo_->Add(held));
  std::weak_ptr<tbase::WeakFlag> held_alive = held->GetWeakFlag();
  root_->Remove(combo_);
  combo_ = nullptr;
  PumpMessages();
  EXPECT_TRUE(held_alive.expired());
}

TEST_F(ComboTest, ItsOwnChildrenAreCountedApartFromTheEntries) {
  auto* own = new ui::Control;
  // Index 2 would be valid among the three entries but is past the end of the combo's own
  // children, of which there are none yet. The refused control stays with the caller and is added
  // further down.
  EXPECT_FALSE(combo_->AddAt(own, 2));
  EXPECT_EQ(nullptr, combo_->GetItemAt(1));
  EXPECT_FALSE(combo_->SetItemIndex(own, 1));
  EXPECT_EQ(-1, combo_->FindSelectable(1));
  ASSERT_TRUE(combo_->AddAt(own, 0));
  EXPECT_EQ(own, combo_->GetItemAt(0));
  // GetItemAt now finds the combo's own child, yet GetCount still gives the number of entries.
  EXPECT_EQ(3, combo_->GetCount());
}

TEST_F(ComboTest, TheSkinNamesTheComboAndItsDropBoxWords) {
  ui::RegisterStandardControls();
  // This combo never joins a window, so the test owns and deletes it.
  std::unique_ptr<ui::Control> made(ui::WindowBuilder::CreateControlByClass(L"Combo"));
  auto* combo = dynamic_cast<ui::Combo*>(made.get());
  ASSERT_NE(combo, nullptr);
  // The default width of 0 means as wide as the combo, as the popup rectangles above show.
  EXPECT_EQ(0, combo->GetDropBoxSize().cx);
  EXPECT_EQ(150, combo->GetDropBoxSize().cy);
  EXPECT_EQ(-1, combo->GetCurSel());
  combo->SetAttribute(L"dropbox", L"padding='2,3,4,5'");
  // Given on the combo itself, this word leaves the list's scroll bar in place.
  combo->SetAttribute(L"vscrollbar", L"false");
  // The size may be written with an x as well as with the comma used in the cases above.
  combo->SetAttribute(L"dropboxsize", L"120x80");
  // Only the lower-case word counts, so this leaves the popup opening below.
  combo->SetAttribute(L"popuptop", L"True");
  RECT padding = combo->GetListBox()->GetLayout()->GetPadding();
  EXPECT_TRUE(SameRect({2, 3, 4, 5}, padding));
  EXPECT_EQ(L"padding='2,3,4,5'", combo->GetDropBoxAttributes());
  EXPECT_NE(nullptr, combo->GetListBox()->GetVerticalScrollBar());
  EXPECT_EQ(120, combo->GetDropBoxSize().cx);
  EXPECT_EQ(80, combo->GetDropBoxSize().cy);
  EXPECT_FALSE(combo->IsPopupTop());
  combo->SetAttribute(L"popuptop", L"true");
  EXPECT_TRUE(combo->IsPopupTop());
  // Not in a window: activating opens nothing.
  combo->Activate();
  EXPECT_EQ(nullptr, combo->GetPopup());
}

}  // namespace
