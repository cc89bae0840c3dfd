/*
 * Exercises the window's bookkeeping around its control tree: who owns a replaced root, which
 * pointers are cleared when a control goes, how names are looked up, and how focus and Tab move. A
 * TestWindow records posted messages and invalidated rectangles, so the tests call
 * DeleteReleasedControls themselves where a message would normally trigger it. Controls handed to
 * a window or a box are deleted by it, and the tests observe this through weak flags or a log
 * written by destructors. Many tests turn delayed destruction off on a box so that Remove deletes
 * at once.
 */
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_window.h"
#include "ui/framework/hbox.h"

namespace {

using ui::Control;

// The flag expires with its control, so a deletion can be checked without touching the freed
// pointer.
bool Gone(const std::weak_ptr<tbase::WeakFlag>& flag) {
  return flag.expired();
}

Control* Named(const std::wstring& name) {
  auto* control = new Control;
  control->SetName(name);
  return control;
}

size_t CountPosted(const test::TestWindow& window, UINT message) {
  size_t count = 0;
  for (const auto& posted : window.posted())
    count += posted.message == message ? 1 : 0;
  return count;
}

TEST(AttachRootTest, ANewRootQueuesTheOldOneAndClearsWhatPointedIntoIt) {
  test::TestWindow window;
  Control* old_root = Named(L"old");
  ASSERT_TRUE(window.AttachRoot(old_root));
  window.SetFocus(old_root);
  ASSERT_EQ(old_root, window.GetFocus());
  int kill_focus = 0;
  old_root->AttachEvent(ui::kEventKillFocus, [&kill_focus](ui::EventArgs*) {
    ++kill_focus;
    return true;
  });
  window.SetHover(old_root);
  window.SetNewHover(old_root);
  window.SetPressed(old_root);
  // Attaching the first root already asked for an arrangement. Clearing the request here proves
  // that the later one comes from the second root.
  window.SetArrange(false);
  // Drops whatever the set-up recorded, so the count below covers the second AttachRoot alone.
  window.ClearRecords();
  auto old_alive = old_root->GetWeakFlag();

  auto* new_root = new ui::HBox;
  new_root->SetName(L"new");
  ASSERT_TRUE(window.AttachRoot(new_root));

  EXPECT_EQ(new_root, window.GetRoot());
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_EQ(1, kill_focus);
  EXPECT_EQ(nullptr, window.GetHoverControl());
  EXPECT_EQ(nullptr, window.GetNewHover());
  EXPECT_EQ(nullptr, window.GetPressedControl());
  EXPECT_TRUE(window.IsArrangeNeeded());
  EXPECT_TRUE(window.IsFirstLayoutPending());
  EXPECT_EQ(new_root, window.FindControlByName(L"new"));
  EXPECT_EQ(&window, new_root->GetWindow());

  // The old root is out of the window but still allocated, which lets code further up the stack
  // that is using it finish.
  EXPECT_FALSE(Gone(old_alive)) << "deleted only when the posted message is handled";
  EXPECT_EQ(nullptr, old_root->GetParent());
  EXPECT_EQ(1u, CountPosted(window, ui::kMsgDeleteReleasedControls));

  // Does what handling the posted message would do.
  window.DeleteReleasedControls();
  EXPECT_TRUE(Gone(old_alive));
  EXPECT_EQ(nullptr, window.FindControlByName(L"old"));
  EXPECT_EQ(new_root, window.GetRoot());
}

TEST(AttachRootTest, ANullRootIsRefusedAfterTheOldRootIsQueued) {
  test::TestWindow window;
  Control* old_root = new Control;
  window.AttachRoot(old_root);
  auto old_alive = old_root->GetWeakFlag();

  // The refusal does not restore the old root: the window is left with no root, and the old one
  // still waits for deletion.
  EXPECT_FALSE(window.AttachRoot(nullptr));
  EXPECT_EQ(nullptr, window.GetRoot());
  EXPECT_EQ(1u, CountPosted(window, ui::kMsgDeleteReleasedControls));
  window.DeleteReleasedControls();
  EXPECT_TRUE(Gone(old_alive));
}

TEST(AttachRootTest, AttachingTheRootAgainKeepsIt) {
  test::TestWindow window;
  Control* root = Named(L"root");
  window.AttachRoot(root);
  auto alive = root->GetWeakFlag();

  EXPECT_TRUE(window.AttachRoot(root));
  // Had the second AttachRoot queued the root, this call would delete the tree the window still
  // shows.
  window.DeleteReleasedControls();
  EXPECT_FALSE(Gone(alive));
  EXPECT_EQ(root, window.GetRoot());
  EXPECT_EQ(root, window.FindControlByName(L"root"));
  EXPECT_EQ(0u, CountPosted(window, ui::kMsgDeleteReleasedControls));
}

// Notes its name when it is deleted; may release another control on its way out.
class NotingControl : public Control {
 public:
  // The log is held by reference and written in the destructor, so it must outlive the control.
  // The tests therefore declare it before the window.
  NotingControl(std::vector<std::wstring>& log, const std::wstring& name) : log_(log) {
    SetName(name);
  }
  ~NotingControl() override {
    log_.push_back(GetName());
    // This runs while DeleteReleasedControls is working through its queue, so the queue has to
    // stand being added to in the middle of a pass.
    if (release_window_)
      release_window_->AddReleasedControl(release_);
  }
  void ReleaseOnDeletion(ui::Window* window, Control* control) {
    release_window_ = window;
    release_ = control;
  }

 private:
  std::vector<std::wstring>& log_;
  ui::Window* release_window_ = nullptr;
  Control* release_ = nullptr;
};

TEST(ReleasedControlsTest, ControlsReleasedByADestructorGoInTheSameCall) {
  std::vector<std::wstring> log;
  test::TestWindow window;
  auto* first = new NotingControl(log, L"first");
  auto* second = new NotingControl(log, L"second");
  // Only the first control is queued by the test; the second enters the queue from the first one's
  // destructor.
  first->ReleaseOnDeletion(&window, second);
  window.AddReleasedControl(first);

  window.DeleteReleasedControls();
  EXPECT_EQ((std::vector<std::wstring>{L"first", L"second"}), log);
  // The queue is empty by now. A control left in it would be deleted twice and noted a third time.
  window.DeleteReleasedControls();
  EXPECT_EQ(2u, log.size());
}

TEST(ReleasedControlsTest, TheWindowDeletesItsReleasedControlsAndThenItsRoot) {
  std::vector<std::wstring> log;
  {
    test::TestWindow window;
    window.AttachRoot(new NotingControl(log, L"old root"));
    // Replacing the root queues the old one ahead of the control released next, which gives the
    // order expected at the end.
    window.AttachRoot(new NotingControl(log, L"root"));
    window.AddReleasedControl(new NotingControl(log, L"released"));
    // Nothing has been deleted yet, so the entries below all come from the window's destructor.
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ((std::vector<std::wstring>{L"old root", L"released", L"root"}), log);
}

TEST(NameMapTest, TheControlVisitedLastKeepsANameAndDeletingEitherErasesIt) {
  test::TestWindow window;
  auto* root = new ui::HBox;
  Control* first = Named(L"dup");
  Control* second = Named(L"dup");
  root->Add(first);
  root->Add(second);
  root->Add(Named(L"other"));
  window.AttachRoot(root);
  // Children are entered in the order they were added, and a later one overwrites an earlier one
  // of the same name.
  EXPECT_EQ(second, window.FindControlByName(L"dup"));
  EXPECT_NE(nullptr, window.FindControlByName(L"other"));

  // With the delay off, Remove destroys the child before it returns, so the effect on the name map
  // shows at once.
  root->SetDelayedDestroy(false);
  root->Remove(first);
  // The entry is erased by name and not by pointer. The second control is still in the tree but
  // can no longer be found by its name.
  EXPECT_EQ(nullptr, window.FindControlByName(L"dup"));
  EXPECT_EQ(2, root->GetCount());
}

TEST(NameMapTest, ALaterRootTakesANameAndTheOldOnesDeletionStillErasesIt) {
  test::TestWindow window;
  window.AttachRoot(Named(L"main"));
  Control* new_root = Named(L"main");
  window.AttachRoot(new_root);
  EXPECT_EQ(new_root, window.FindControlByName(L"main"));

  // The old root's deletion comes after the new root took the name, so it erases the new root's
  // entry.
  window.DeleteReleasedControls();
  EXPECT_EQ(nullptr, window.FindControlByName(L"main"));
  EXPECT_EQ(new_root, window.GetRoot());
}

TEST(NameMapTest, FindControlFromNameIgnoresCaseButFindControlByNameDoesNot) {
  test::TestWindow window;
  Control* root = Named(L"OkButton");
  window.AttachRoot(root);
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"OkButton", true}, {L"okbutton", true},   {L"OKBUTTON", true},
      {L"okbutto", false}, {L"okbuttonx", false}, {L"", false},
  };
  for (const auto& [name, matches] : cases) {
    // The parameter is a non-const pointer, hence the cast. The whole name has to match: one
    // character too few or too many fails.
    EXPECT_EQ(matches ? root : nullptr,
              ui::Window::FindControlFromName(root, const_cast<wchar_t*>(name)))
        << std::string(name, name + wcslen(name));
  }
  // An empty search name matches nothing, not even a control whose own name is empty.
  Control unnamed;
  EXPECT_EQ(nullptr, ui::Window::FindControlFromName(&unnamed, const_cast<wchar_t*>(L"")));

  EXPECT_EQ(root, window.FindControlByName(L"OkButton"));
  EXPECT_EQ(nullptr, window.FindControlByName(L"okbutton"));
  EXPECT_EQ(nullptr, window.FindControlByName(L""));
}

TEST(FindControlTest, TheRootAnswersForPointsInsideItsRectangleShadowIncluded) {
  test::TestWindow window;
  EXPECT_EQ(nullptr, window.FindControl({1, 1})) << "no root";
  Control* root = new Control;
  window.AttachRoot(root);
  window.SetShadow(true, {5, 5, 5, 5});
  root->SetPos({0, 0, 100, 50});
  // The right and bottom edges are exclusive: x = 99 is inside and x = 100 is not. The points (0,
  // 0) and (97, 47) lie within the 5 pixels of shadow and still find the root.
  const std::pair<POINT, bool> cases[] = {
      {{0, 0}, true},    {{99, 49}, true},  {{97, 47}, true},  {{100, 10}, false},
      {{10, 50}, false}, {{-1, 10}, false}, {{10, -1}, false},
  };
  for (const auto& [point, inside] : cases) {
    EXPECT_EQ(inside ? root : nullptr, window.FindControl(point))
        << "(" << point.x << ", " << point.y << ")";
  }
}

TEST(FindControlTest, TheTopmostVisibleMouseControlUnderThePointWins) {
  test::TestWindow window;
  auto* root = new ui::HBox;
  Control* below = new Control;
  Control* above = new Control;
  root->Add(below);
  root->Add(above);
  window.AttachRoot(root);
  root->SetPos({0, 0, 100, 100});
  // Positions are set directly so that the two siblings overlap completely, which leaves only
  // their order in the box to decide.
  below->SetPos({0, 0, 50, 50});
  above->SetPos({0, 0, 50, 50});

  EXPECT_EQ(above, window.FindControl({10, 10}));
  // This point is outside both children, so the search ends at their parent.
  EXPECT_EQ(root, window.FindControl({70, 70}));
  above->SetVisible(false);
  EXPECT_EQ(below, window.FindControl({10, 10}));
  // A control that takes no mouse input is passed over like a hidden one, and the point falls
  // through to the root.
  below->SetMouseEnabled(false);
  EXPECT_EQ(root, window.FindControl({10, 10}));
}

// Records the focus events a control receives and what the window's focus was meanwhile.
class FocusLog {
 public:
  explicit FocusLog(test::TestWindow& window) : window_(window) {}

  void Watch(Control* control, const std::string& name) {
    control->AttachEvent(ui::kEventSetFocus, Entry(name + " set"));
    control->AttachEvent(ui::kEventKillFocus, Entry(name + " kill"));
  }

  std::vector<std::string> entries;
  std::vector<Control*> focus_seen;
  std::vector<POINT> points;

 private:
  ui::EventCallback Entry(const std::string& text) {
    // The callback keeps a pointer to this log, so the log must live through every focus event of
    // the controls it watches.
    return [this, text](ui::EventArgs* args) {
      entries.push_back(text);
      // Reading the focus inside the handler shows whether the window changes it before or after
      // sending the event.
      focus_seen.push_back(window_.GetFocus());
      points.push_back(args->MousePoint);
      return true;
    };
  }

  test::TestWindow& window_;
};

TEST(FocusTest, TheFocusMovesWithKillAndSetEvents) {
  test::TestWindow window;
  auto* root = new ui::HBox;
  Control* first = new Control;
  Control* second = new Control;
  root->Add(first);
  root->Add(second);
  window.AttachRoot(root);
  // The focus events carry this position as their mouse point, which the loop at the end checks.
  window.SetLastMousePos({3, 4});
  FocusLog log(window);
  log.Watch(first, "first");
  log.Watch(second, "second");

  window.SetFocus(first);
  EXPECT_EQ(first, window.GetFocus());
  EXPECT_TRUE(first->IsFocused());
  window.SetFocus(second);
  EXPECT_FALSE(first->IsFocused());
  EXPECT_TRUE(second->IsFocused());
  // Focusing the control that already has the focus sends no events, so it adds nothing to the
  // log.
  window.SetFocus(second);
  window.SetFocus(nullptr);
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_FALSE(second->IsFocused());

  EXPECT_EQ((std::vector<std::string>{"first set", "first kill", "second set", "second kill"}),
            log.entries);
  // The focus is already cleared when the kill event arrives and already set when the set event
  // arrives. A handler thus never sees the old control as focused.
  EXPECT_EQ((std::vector<Control*>{first, nullptr, second, nullptr}), log.focus_seen);
  for (POINT point : log.points) {
    EXPECT_EQ(3, point.x);
    EXPECT_EQ(4, point.y);
  }
}

TEST(FocusTest, OnlyAVisibleEnabledControlOfThisWindowTakesTheFocus) {
  test::TestWindow window;
  test::TestWindow other_window;
  auto* root = new ui::HBox;
  Control* focused = new Control;
  Control* disabled = new Control;
  Control* hidden = new Control;
  root->Add(focused);
  root->Add(disabled);
  root->Add(hidden);
  window.AttachRoot(root);
  disabled->SetEnabled(false);
  hidden->SetVisible(false);
  // This one is visible and enabled but belongs to another window; the loose control below belongs
  // to none.
  Control* elsewhere = new Control;
  other_window.AttachRoot(elsewhere);
  Control loose;

  for (Control* candidate : {disabled, hidden, elsewhere, &loose}) {
    // Each refused candidate costs the focused control its focus, so it is given back before the
    // next one is tried.
    window.SetFocus(focused);
    ASSERT_EQ(focused, window.GetFocus());
    window.SetFocus(candidate);
    EXPECT_EQ(nullptr, window.GetFocus()) << "the old focus goes anyway";
    EXPECT_FALSE(candidate->IsFocused());
    EXPECT_FALSE(focused->IsFocused());
  }
}

TEST(FocusTest, AKillFocusHandlerMayDeleteTheControlAboutToBeFocused) {
  test::TestWindow window;
  auto* root = new ui::HBox;
  Control* focused = new Control;
  Control* next = new Control;
  root->Add(focused);
  root->Add(next);
  window.AttachRoot(root);
  // Makes the handler's Remove a real deletion while SetFocus is still running.
  root->SetDelayedDestroy(false);
  window.SetFocus(focused);
  focused->AttachEvent(ui::kEventKillFocus, [root, next](ui::EventArgs*) {
    root->Remove(next);
    return true;
  });

  // The kill event comes before the new control is focused, and here it frees that control.
  // SetFocus has to notice this afterwards instead of using the pointer it was given.
  window.SetFocus(next);
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_EQ(1, root->GetCount());
}

TEST(ForgetControlTest, ADeletedControlLeavesNoPointerBehind) {
  test::TestWindow window;
  auto* root = new ui::HBox;
  Control* doomed = new Control;
  Control* kept = new Control;
  root->Add(doomed);
  root->Add(kept);
  window.AttachRoot(root);
  window.SetFocus(doomed);
  window.SetHover(doomed);
  window.SetPressed(doomed);
  // Points to the surviving sibling, to show that only pointers to the deleted control are
  // cleared.
  window.SetNewHover(kept);

  root->SetDelayedDestroy(false);
  root->Remove(doomed);
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_EQ(nullptr, window.GetHoverControl());
  EXPECT_EQ(nullptr, window.GetPressedControl());
  EXPECT_EQ(kept, window.GetNewHover());
}

// A root box [first, [second], third] with its arrangement done.
class TabTest : public testing::Test {
 protected:
  TabTest() {
    root_->Add(first_);
    root_->Add(inner_);
    inner_->Add(second_);
    root_->Add(third_);
    window_.AttachRoot(root_);
    // A forward Tab does nothing but repaint while an arrangement is pending, so the request from
    // AttachRoot is cleared.
    window_.SetArrange(false);
  }

  // Makes the given number of Tab steps and returns the control focused after each, so wrapping
  // shows as a repeated pointer.
  std::vector<Control*> Walk(bool forward, int steps) {
    std::vector<Control*> visited;
    for (int i = 0; i < steps; ++i) {
      EXPECT_TRUE(window_.SetNextTabControl(forward));
      visited.push_back(window_.GetFocus());
    }
    return visited;
  }

  // The window owns the tree once the constructor has attached the root, so the raw pointers below
  // are not deleted here.
  test::TestWindow window_;
  ui::HBox* root_ = new ui::HBox;
  ui::HBox* inner_ = new ui::HBox;
  Control* first_ = new Control;
  Control* second_ = new Control;
  Control* third_ = new Control;
};

TEST_F(TabTest, ForwardVisitsEveryTabStopAndWrapsToTheFirst) {
  // With no focus to start from, the first step lands on the first control. The nested box is
  // entered in its place between its siblings but is never a stop itself.
  EXPECT_EQ((std::vector<Control*>{first_, second_, third_, first_}), Walk(true, 4));
}

TEST_F(TabTest, BackwardWrapsFromTheFirstToTheLast) {
  window_.SetFocus(first_);
  EXPECT_EQ((std::vector<Control*>{third_, second_, first_, third_}), Walk(false, 4));
}

TEST_F(TabTest, DisabledAndHiddenControlsAreSkipped) {
  window_.SetFocus(first_);
  third_->SetEnabled(false);
  // From the first control the walk goes to the second, passes the disabled third and wraps round
  // to the first.
  EXPECT_EQ((std::vector<Control*>{second_, first_}), Walk(true, 2));
  third_->SetEnabled(true);
  second_->SetVisible(false);
  window_.SetArrange(false);  // hiding re-arranges, which the next paint does before any Tab
  EXPECT_EQ((std::vector<Control*>{third_, first_}), Walk(true, 2));
}

TEST(TabStopTest, ABoxIsNoTabStop) {
  test::TestWindow window;
  window.AttachRoot(new ui::HBox);
  window.SetArrange(false);
  // The call returns true even though no control can take the focus, so the result does not tell
  // whether the focus moved.
  EXPECT_TRUE(window.SetNextTabControl(true));
  EXPECT_EQ(nullptr, window.GetFocus());
  EXPECT_TRUE(window.SetNextTabControl(false));
  EXPECT_EQ(nullptr, window.GetFocus());
}

TEST(TabStopTest, AForwardTabBeforeTheFirstArrangementOnlyRepaints) {
  test::TestWindow window;
  Control* root = new Control;
  window.AttachRoot(root);
  ASSERT_TRUE(window.IsArrangeNeeded());
  window.ClearRecords();

  EXPECT_TRUE(window.SetNextTabControl(true));
  EXPECT_EQ(nullptr, window.GetFocus());
  // The single invalidation asks for the paint that will do the arrangement.
  EXPECT_EQ(1u, window.invalidated().size());

  EXPECT_TRUE(window.SetNextTabControl(false));
  EXPECT_EQ(root, window.GetFocus()) << "a backward Tab is not held back";
}

TEST(OptionGroupTest, GroupsHoldEachControlOnceAndVanishWhenEmpty) {
  test::TestWindow window;
  Control first;
  Control second;
  EXPECT_EQ(nullptr, window.GetOptionGroup(L"g"));
  EXPECT_TRUE(window.AddOptionGroup(L"g", &first));
  EXPECT_TRUE(window.AddOptionGroup(L"g", &second));
  EXPECT_FALSE(window.AddOptionGroup(L"g", &first));
  // Duplicates are refused within one group only; the same control may be in several groups.
  EXPECT_TRUE(window.AddOptionGroup(L"other", &first));
  ASSERT_NE(nullptr, window.GetOptionGroup(L"g"));
  EXPECT_EQ((std::vector<Control*>{&first, &second}), *window.GetOptionGroup(L"g"));

  window.RemoveOptionGroup(L"g", &first);
  // Removing a control that has already left, or naming an unknown group, changes nothing.
  window.RemoveOptionGroup(L"g", &first);
  window.RemoveOptionGroup(L"absent", &first);
  EXPECT_EQ((std::vector<Control*>{&second}), *window.GetOptionGroup(L"g"));
  window.RemoveOptionGroup(L"g", &second);
  // Removing the last member drops the group itself, so the lookup gives null and not an empty
  // list.
  EXPECT_EQ(nullptr, window.GetOptionGroup(L"g"));
  ASSERT_NE(nullptr, window.GetOptionGroup(L"other"));
  EXPECT_EQ(1u, window.GetOptionGroup(L"other")->size());
}

TEST(ResourcePathTest, EndsInASeparatorUnlessEmpty) {
  // Either slash counts as an ending separator. A backslash is added only when both are absent,
  // and an empty path stays empty so that it does not become a lone separator.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"", L""},
      {L"skin", L"skin\\"},
      {L"skin\\", L"skin\\"},
      {L"skin/", L"skin/"},
      {L"main\\login", L"main\\login\\"},
  };
  test::TestWindow window;
  for (const auto& [given, stored] : cases) {
    window.SetResourcePath(given);
    EXPECT_EQ(stored, window.GetResourcePath());
  }
}

TEST(InvalidateTest, ALayeredWindowAlsoGetsAPaintPosted) {
  for (bool layered : {false, true}) {
    test::TestWindow window;
    window.SetLayered(layered);
    window.Invalidate({1, 2, 3, 4});
    ASSERT_EQ(1u, window.invalidated().size());
    EXPECT_EQ(1, window.invalidated()[0].left);
    EXPECT_EQ(4, window.invalidated()[0].bottom);
    EXPECT_EQ(layered ? 1u : 0u, CountPosted(window, WM_PAINT));
    // Together with the count above, this shows that the paint message is the only one posted.
    EXPECT_EQ(layered ? 1u : 0u, window.posted().size());
  }
}

}  // namespace
