/*
 * Exercises the box containers: who owns a child and when it is deleted, child order, searches and
 * hit tests, state passed down the tree, and layout and measuring. Removing a child detaches it at
 * once; in a box with a window its deletion normally waits for DeleteReleasedControls, while a box
 * without a window deletes right away. Tests about this use a probe that sets a flag when deleted,
 * and a window that records posted messages. Where setup could raise the arrange flag or post
 * messages itself, the test clears them just before the step it checks.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/test_window.h"
#include "tests/ui/framework/layout_fixtures.h"
#include "ui/framework/hbox.h"
#include "ui/framework/hlayout.h"
#include "ui/framework/selectable_item.h"
#include "ui/framework/tile_box.h"
#include "ui/framework/vbox.h"

namespace {

using layout_test::DeletionProbe;
using layout_test::Edges;
using layout_test::NewSized;
using layout_test::SetSize;

constexpr int kStretch = ui::kDimensionStretch;
constexpr int kAuto = ui::kDimensionAuto;

// Tells a queued deletion from an immediate one. Call ClearRecords before the removal under test,
// or a message posted during setup would count as well.
bool PostedDeleteMessage(const test::TestWindow& window) {
  for (const auto& posted : window.posted()) {
    if (posted.message == ui::kMsgDeleteReleasedControls)
      return true;
  }
  return false;
}

// A window with a visible root box.
class WindowedBoxTest : public testing::Test {
 protected:
  // The fixture never deletes root_ itself; it is handed to the window here and kept only as a
  // plain pointer for the tests.
  WindowedBoxTest() : root_(new ui::VBox) { window_.AttachRoot(root_); }

  test::TestWindow window_;
  ui::VBox* root_;
};

TEST_F(WindowedBoxTest, AddingToAHiddenBoxHidesTheChildAndArrangesNothing) {
  auto* hidden = new ui::VBox;
  SetSize(hidden, kAuto, kAuto);
  root_->Add(hidden);
  hidden->SetVisible(false);
  // Adding to the visible root asks for a layout pass, so the flag is cleared after the setup.
  // Whatever it shows later comes from adding to the hidden box.
  window_.SetArrange(false);
  ui::Control* child = NewSized(10, 10);
  ASSERT_TRUE(hidden->Add(child));
  EXPECT_EQ(child, hidden->GetItemAt(0));
  EXPECT_FALSE(child->IsVisible());
  EXPECT_FALSE(window_.IsArrangeNeeded());
}

TEST_F(WindowedBoxTest, AddingToAVisibleBoxAsksForALayoutPass) {
  window_.SetArrange(false);
  ASSERT_TRUE(root_->Add(NewSized(10, 10)));
  EXPECT_TRUE(window_.IsArrangeNeeded());
}

TEST_F(WindowedBoxTest, AddedSubtreeJoinsTheWindowWithItsNames) {
  auto* inner = new ui::HBox;
  inner->SetName(L"inner");
  ui::Control* leaf = NewSized(10, 10);
  leaf->SetName(L"leaf");
  // Hidden on purpose: the lookup by name below must find the leaf all the same.
  leaf->SetVisible(false);
  inner->Add(leaf);
  // A box without a window has none to give its children. They get it, and their names are
  // registered, when the top of the subtree is added.
  EXPECT_EQ(nullptr, leaf->GetWindow());
  ASSERT_TRUE(root_->Add(inner));
  EXPECT_EQ(&window_, leaf->GetWindow());
  EXPECT_EQ(inner, leaf->GetParent());
  EXPECT_EQ(root_, inner->GetParent());
  EXPECT_EQ(inner, window_.FindControlByName(L"inner"));
  EXPECT_EQ(leaf, window_.FindControlByName(L"leaf"));
}

// The reverse order of building: the child is in place first, and attaching the root has to carry
// the window down to it.
TEST(BoxTest, ChildrenOfABoxWithoutAWindowJoinWhenTheBoxDoes) {
  auto* root = new ui::VBox;
  ui::Control* child = NewSized(10, 10);
  root->Add(child);
  EXPECT_EQ(nullptr, child->GetWindow());
  test::TestWindow window;
  ASSERT_TRUE(window.AttachRoot(root));
  EXPECT_EQ(&window, child->GetWindow());
  EXPECT_EQ(root, child->GetParent());
}

TEST(BoxTest, BadIndexesAndStrangersChangeNothing) {
  ui::VBox box;
  ui::Control* first = NewSized(10, 10);
  ASSERT_TRUE(box.Add(first));
  // A refused call must not take ownership, so the test keeps the stranger in a unique_ptr that
  // deletes it at the end.
  std::unique_ptr<ui::Control> stranger(NewSized(10, 10));
  EXPECT_FALSE(box.Remove(stranger.get()));
  EXPECT_FALSE(box.Remove(nullptr));
  EXPECT_FALSE(box.RemoveAt(box.GetCount()));
  EXPECT_FALSE(box.RemoveAt(-1));
  EXPECT_FALSE(box.Add(nullptr));
  // With one child, 0 and 1 are the indexes AddAt can use, 1 meaning append; 2 would leave a gap.
  EXPECT_FALSE(box.AddAt(stranger.get(), 2));
  EXPECT_FALSE(box.AddAt(stranger.get(), -1));
  EXPECT_FALSE(box.SetItemIndex(stranger.get(), 0));
  // Moving needs the index of an existing place. With one child that is 0 alone, so 1, which AddAt
  // would accept, is refused here.
  EXPECT_FALSE(box.SetItemIndex(first, 1));
  EXPECT_FALSE(box.SetItemIndex(first, -1));
  EXPECT_EQ(1, box.GetCount());
  EXPECT_EQ(first, box.GetItemAt(0));
  EXPECT_EQ(nullptr, box.GetItemAt(1));
  EXPECT_EQ(-1, box.GetItemIndex(stranger.get()));
}

TEST(BoxTest, ControlsThatWouldBeOwnedTwiceAreRefused) {
  auto* outer = new ui::VBox;
  test::TestWindow window;
  window.AttachRoot(outer);
  auto* inner = new ui::VBox;
  ui::Control* child = NewSized(10, 10);
  ASSERT_TRUE(outer->Add(inner));
  ASSERT_TRUE(inner->Add(child));
  // Three ways to break the tree: a child that already has a parent, the box itself, and its own
  // parent. The last two would make a cycle in which boxes own each other.
  EXPECT_FALSE(inner->Add(child));
  EXPECT_FALSE(inner->Add(inner));
  EXPECT_FALSE(inner->Add(outer));
  EXPECT_EQ(1, inner->GetCount());
}

TEST(BoxTest, AddAtInsertsAndSetItemIndexMovesAndSwapChildExchanges) {
  ui::HBox box;
  ui::Control* a = NewSized(10, 10);
  ui::Control* b = NewSized(10, 10);
  ui::Control* c = NewSized(10, 10);
  ASSERT_TRUE(box.Add(b));
  ASSERT_TRUE(box.AddAt(a, 0));
  ASSERT_TRUE(box.AddAt(c, 2));
  EXPECT_EQ((std::vector<ui::Control*>{a, b, c}),
            (std::vector<ui::Control*>{box.GetItemAt(0), box.GetItemAt(1), box.GetItemAt(2)}));
  // The index is the place the child has after the move: taking a out of {a, b, c} leaves {b, c},
  // and putting it in at 2 gives {b, c, a}.
  ASSERT_TRUE(box.SetItemIndex(a, 2));
  EXPECT_EQ((std::vector<ui::Control*>{b, c, a}),
            (std::vector<ui::Control*>{box.GetItemAt(0), box.GetItemAt(1), box.GetItemAt(2)}));
  // A swap leaves the children in between where they are, so c stays at 1 while b and a change
  // places.
  box.SwapChild(b, a);
  EXPECT_EQ((std::vector<ui::Control*>{a, c, b}),
            (std::vector<ui::Control*>{box.GetItemAt(0), box.GetItemAt(1), box.GetItemAt(2)}));
  std::unique_ptr<ui::Control> stranger(NewSized(10, 10));
  // Both controls have to be children of the box; otherwise the order stays as it was.
  box.SwapChild(a, stranger.get());
  EXPECT_EQ(a, box.GetItemAt(0));
}

TEST_F(WindowedBoxTest, DelayedDestroyQueuesTheDetachedChildOnTheWindow) {
  bool deleted = false;
  auto* child = new DeletionProbe(&deleted);
  root_->Add(child);
  window_.ClearRecords();
  // Detaching and deleting are separate steps. After this call the child has no parent and the box
  // no longer counts it, but the object lives on until the window releases it.
  ASSERT_TRUE(root_->Remove(child));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(0, root_->GetCount());
  EXPECT_EQ(nullptr, child->GetParent());
  EXPECT_TRUE(PostedDeleteMessage(window_));
  // Called directly, as the test doesn't depend on the posted message being delivered.
  window_.DeleteReleasedControls();
  EXPECT_TRUE(deleted);
}

// A control that removes itself and then goes on using itself, as a click handler on its own
// button does.
class SelfRemover : public DeletionProbe {
 public:
  using DeletionProbe::DeletionProbe;
  // Uses its own members after Remove, which works only because the deletion is delayed. The
  // parent pointer has to be read before the removal, since the removal clears it.
  bool RemoveSelfAndLookAround() {
    bool removed = GetParent()->Remove(this);
    SetName(L"still here");
    return removed && GetName() == L"still here";
  }
};

TEST_F(WindowedBoxTest, AControlCanRemoveItselfAndLiveUntilTheMessage) {
  bool deleted = false;
  auto* child = new SelfRemover(&deleted);
  root_->Add(child);
  EXPECT_TRUE(child->RemoveSelfAndLookAround());
  EXPECT_FALSE(deleted);
  window_.DeleteReleasedControls();
  EXPECT_TRUE(deleted);
}

TEST_F(WindowedBoxTest, RemoveAllQueuesEveryChild) {
  bool first_deleted = false;
  bool second_deleted = false;
  root_->Add(new DeletionProbe(&first_deleted));
  root_->Add(new DeletionProbe(&second_deleted));
  root_->RemoveAll();
  EXPECT_EQ(0, root_->GetCount());
  EXPECT_FALSE(first_deleted || second_deleted);
  window_.DeleteReleasedControls();
  EXPECT_TRUE(first_deleted && second_deleted);
}

TEST_F(WindowedBoxTest, WithoutDelayedDestroyTheChildIsDeletedAtOnce) {
  bool deleted = false;
  root_->Add(new DeletionProbe(&deleted));
  // The setting belongs to the box that removes the child, not to the child or the window.
  root_->SetDelayedDestroy(false);
  window_.ClearRecords();
  ASSERT_TRUE(root_->RemoveAt(0));
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(PostedDeleteMessage(window_));
}

// The box keeps its default delayed destroy here, but with no window there is no queue to put the
// child in.
TEST(BoxTest, WithoutAWindowTheChildIsDeletedAtOnce) {
  bool deleted = false;
  ui::VBox box;
  box.Add(new DeletionProbe(&deleted));
  ASSERT_TRUE(box.RemoveAt(0));
  EXPECT_TRUE(deleted);
}

TEST_F(WindowedBoxTest, ADestroyedBoxDeletesItsChildrenAtOnce) {
  bool deleted = false;
  auto* inner = new ui::VBox;
  root_->Add(inner);
  inner->Add(new DeletionProbe(&deleted));
  // Only the root's setting changes, so that inner is deleted inside Remove. Inner keeps its own
  // default, and still its child goes with it instead of being queued on the window.
  root_->SetDelayedDestroy(false);
  window_.ClearRecords();
  root_->Remove(inner);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(PostedDeleteMessage(window_));
}

TEST_F(WindowedBoxTest, AResizeHandlerMayDeleteTheBoxBeforeItPlacesItsChildren) {
  auto* doomed = new ui::VBox;
  root_->Add(doomed);
  doomed->Add(NewSized(10, 10));
  root_->SetDelayedDestroy(false);
  // Deletes the box while its own SetPos is still running. After sending the resize event, SetPos
  // must therefore find out whether the box still exists before it touches a member or places a
  // child.
  doomed->AttachEvent(ui::kEventResize, [this, doomed](ui::EventArgs*) {
    root_->Remove(doomed);
    return true;
  });
  doomed->SetPos({0, 0, 50, 50});
  EXPECT_EQ(0, root_->GetCount());
}

TEST_F(WindowedBoxTest, WithoutAutoDestroyRemovedChildrenSurviveAndMove) {
  bool deleted = false;
  auto* child = new DeletionProbe(&deleted);
  auto* source = new ui::VBox;
  auto* target = new ui::HBox;
  root_->Add(source);
  root_->Add(target);
  source->Add(child);
  // Set after the child was added: what counts is the value at the time of the removal.
  source->SetAutoDestroy(false);
  ASSERT_TRUE(source->Remove(child));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(nullptr, child->GetParent());
  // Shows that the child was not put in the queue either; without auto destroy, the code that
  // removes a child becomes responsible for it.
  window_.DeleteReleasedControls();
  EXPECT_FALSE(deleted);
  ASSERT_TRUE(target->Add(child));
  EXPECT_EQ(target, child->GetParent());
}

TEST(BoxTest, ABoxWithoutAutoDestroyLeavesItsChildrenDetached) {
  test::TestWindow window;
  auto* root = new ui::VBox;
  window.AttachRoot(root);
  auto* inner = new ui::VBox;
  root->Add(inner);
  bool deleted = false;
  // The test stays the owner, because inner is told below not to delete its children.
  std::unique_ptr<DeletionProbe> child(new DeletionProbe(&deleted));
  inner->SetAutoDestroy(false);
  inner->Add(child.get());
  EXPECT_EQ(inner, child->GetParent());
  // Makes Remove run inner's destructor at once, while the child is alive. The destructor has to
  // clear the child's parent pointer, or it would point to a deleted box.
  root->SetDelayedDestroy(false);
  root->Remove(inner);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(nullptr, child->GetParent());
}

// A list element: the kind of child FindSelectable picks.
class ListItem : public ui::Control, public ui::SelectableItem {};

class SelectableBox {
 public:
  // Ten children; those at the given indexes are list elements.
  explicit SelectableBox(std::vector<int> selectable) {
    for (int i = 0; i < 10; ++i) {
      bool listed = std::find(selectable.begin(), selectable.end(), i) != selectable.end();
      // Plain controls fill the remaining places, so the searches have something to skip and a
      // result can be compared directly with the chosen indexes.
      box_.Add(listed ? new ListItem : new ui::Control);
    }
  }
  ui::VBox& box() { return box_; }

 private:
  ui::VBox box_;
};

struct SelectCase {
  const char* what;
  int index;
  bool forward;
  int expected;
};

class FindSelectableTest : public testing::TestWithParam<SelectCase> {};

// With list elements at 7 and 9, a start at 8 gives 7 backward and 9 forward, and a start on an
// element gives that element. Backward from 5 finds nothing down to 0, so the search turns forward
// and gives 7. An index of 40 is first clamped to 9, and -3 to 0.
TEST_P(FindSelectableTest, FindsTheNearestListElement) {
  SelectableBox selectable({7, 9});
  EXPECT_EQ(GetParam().expected,
            selectable.box().FindSelectable(GetParam().index, GetParam().forward));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         FindSelectableTest,
                         testing::Values(SelectCase{"backward_finds_none_then_forward_from_start",
                                                    5, false, 7},
                                         SelectCase{"forward", 5, true, 7},
                                         SelectCase{"backward", 8, false, 7},
                                         SelectCase{"forward_skips_to_next", 8, true, 9},
                                         SelectCase{"at_the_index_backward", 9, false, 9},
                                         SelectCase{"above_the_count_is_clamped", 40, true, 9},
                                         SelectCase{"below_zero_is_clamped", -3, false, 7}),
                         CaseWhat());

TEST(BoxTest, FindSelectableSkipsHiddenAndDisabledElements) {
  SelectableBox selectable({7, 9});
  ui::VBox& box = selectable.box();
  box.GetItemAt(7)->SetEnabled(false);
  // Nothing lies at or below 5, so the search turns forward, passes the disabled 7 and stops at 9.
  // Once 9 is hidden too, no candidate is left and the result is -1.
  EXPECT_EQ(9, box.FindSelectable(5, false));
  box.GetItemAt(9)->SetVisible(false);
  EXPECT_EQ(-1, box.FindSelectable(5, false));
  EXPECT_EQ(-1, box.FindSelectable(0, true));
  EXPECT_EQ(-1, SelectableBox({}).box().FindSelectable(3, false));
  // A box without children has no valid index to clamp to, so this must give -1 without looking at
  // a child.
  EXPECT_EQ(-1, ui::VBox().FindSelectable(0, true));
}

// The hit-test callback the window uses: the control whose rectangle holds the point.
ui::Control* HoldingPoint(ui::Control* control, void* data) {
  // The data pointer must point to a POINT that lives as long as the search does.
  POINT point = *static_cast<POINT*>(data);
  RECT pos = control->GetPos(true);
  // The left and top edges are inside, the right and bottom ones outside. Of two controls that
  // share an edge, only one holds a point on it.
  bool inside =
      point.x >= pos.left && point.x < pos.right && point.y >= pos.top && point.y < pos.bottom;
  return inside ? control : nullptr;
}

// Accepts the first control it is asked about, so the result of a search shows where that search
// begins. It ignores data, and callers can pass null.
ui::Control* Anything(ui::Control* control, void* /*data*/) {
  return control;
}

constexpr UINT kHitTest = ui::kFindVisible | ui::kFindHitTest | ui::kFindTopFirst;

ui::Control* HitTest(ui::Box& box, POINT point, POINT offset = {0, 0}) {
  return box.FindControl(HoldingPoint, &point, kHitTest, offset);
}

TEST(BoxHitTest, PaddingBelongsToTheBoxExceptForFloatingChildren) {
  ui::VBox box;
  box.SetAttribute(L"padding", L"10,10,10,10");
  ui::Control* child = NewSized(50, 50);
  ui::Control* floating = NewSized(20, 20);
  floating->SetFloat(true);
  box.Add(child);
  box.Add(floating);
  box.SetPos({0, 0, 100, 100});
  // Placed by hand after the box's SetPos, which arranges the children itself. Both now reach into
  // the 10 pixel padding, which the layout would have kept the ordinary child out of.
  child->SetPos({0, 0, 50, 50});
  floating->SetPos({0, 0, 20, 20});
  // At (30, 5) the ordinary child's rectangle holds the point, but y lies in the top padding, so
  // the child is not asked, and the floating one ends at x 20. At (5, 5) the floating child is
  // asked despite the padding.
  EXPECT_EQ(&box, HitTest(box, {30, 5}));
  EXPECT_EQ(floating, HitTest(box, {5, 5}));
  EXPECT_EQ(child, HitTest(box, {30, 30}));
  EXPECT_EQ(nullptr, HitTest(box, {150, 150}));
}

TEST(BoxHitTest, ChildrenSeeThePointMovedByTheOffset) {
  ui::VBox box;
  ui::Control* child = NewSized(100, 20);
  child->SetFloat(true);
  box.Add(child);
  box.SetPos({0, 0, 100, 100});
  child->SetPos({0, 40, 100, 60});
  EXPECT_EQ(&box, HitTest(box, {10, 15}));
  // The child covers y 40 to 60. Moved by 30, the point's y of 15 becomes 45 and falls inside;
  // without the offset the box itself answers.
  EXPECT_EQ(child, HitTest(box, {10, 15}, {0, 30}));
}

TEST(BoxHitTest, SearchOrderFollowsTheFlags) {
  ui::VBox box;
  ui::Control* bottom = NewSized(50, 50);
  ui::Control* top = NewSized(50, 50);
  box.Add(bottom);
  box.Add(top);
  box.SetPos({0, 0, 100, 100});
  bottom->SetPos({0, 0, 50, 50});
  top->SetPos({0, 0, 50, 50});
  POINT point = {10, 10};
  // Both children cover the point, so the flags alone decide. Top first asks the child added last;
  // without that flag the children are asked in the order they were added.
  EXPECT_EQ(top, box.FindControl(HoldingPoint, &point, kHitTest));
  EXPECT_EQ(bottom, box.FindControl(HoldingPoint, &point, ui::kFindHitTest));
  // Without flags the children come before the box, and kFindMeFirst turns that around.
  EXPECT_EQ(bottom, box.FindControl(Anything, nullptr, 0));
  EXPECT_EQ(&box, box.FindControl(Anything, nullptr, ui::kFindMeFirst));
  box.SetEnabled(false);
  // Under the matching flag, a disabled or hidden box ends the search at once: the answer is null,
  // not a child.
  EXPECT_EQ(nullptr, box.FindControl(Anything, nullptr, ui::kFindEnabled));
  box.SetVisible(false);
  EXPECT_EQ(nullptr, box.FindControl(Anything, nullptr, ui::kFindVisible));
}

TEST(BoxHitTest, WithoutMouseChildrenHitTestsStopAtTheBox) {
  ui::VBox box;
  ui::Control* child = NewSized(50, 50);
  box.Add(child);
  box.SetPos({0, 0, 100, 100});
  box.SetAttribute(L"mousechild", L"false");
  EXPECT_FALSE(box.IsMouseChildEnabled());
  EXPECT_EQ(&box, HitTest(box, {10, 10}));
  // The setting limits hit tests only. A search without kFindHitTest still goes into the children.
  EXPECT_EQ(child, box.FindControl(Anything, nullptr, 0));
  // Only the exact word "true" turns it on; other spellings count as false, so the setting stays
  // off.
  box.SetAttribute(L"mousechild", L"TRUE");
  EXPECT_FALSE(box.IsMouseChildEnabled());
  box.SetAttribute(L"mousechild", L"true");
  EXPECT_EQ(child, HitTest(box, {10, 10}));
}

TEST(BoxTest, VisibilityReachesDescendantsAndReturnsOnlyToTheVisibleOnes) {
  ui::VBox root;
  auto* inner = new ui::VBox;
  ui::Control* leaf = NewSized(10, 10);
  ui::Control* hidden = NewSized(10, 10);
  // Hidden by its own setting, which is kept apart from what it inherits. Showing the root again
  // must not bring this child back.
  hidden->SetVisible(false);
  inner->Add(leaf);
  root.Add(inner);
  root.Add(hidden);
  root.SetVisible(false);
  EXPECT_FALSE(inner->IsVisible());
  EXPECT_FALSE(leaf->IsVisible());
  root.SetVisible(true);
  EXPECT_TRUE(inner->IsVisible());
  EXPECT_TRUE(leaf->IsVisible());
  EXPECT_FALSE(hidden->IsVisible());
  // The internal switch reaches the descendants just as SetVisible does.
  root.SetInternalVisible(false);
  EXPECT_FALSE(leaf->IsVisible());
  root.SetInternalVisible(true);
  inner->SetVisible(false);
  EXPECT_FALSE(leaf->IsVisible());
}

TEST(BoxTest, EnablingReachesEveryChild) {
  ui::VBox root;
  auto* inner = new ui::VBox;
  ui::Control* leaf = NewSized(10, 10);
  inner->Add(leaf);
  root.Add(inner);
  root.SetEnabled(false);
  EXPECT_FALSE(leaf->IsEnabled());
  root.SetEnabled(true);
  EXPECT_TRUE(leaf->IsEnabled());
}

// Counts the image-cache operations that reach it.
class ImageCacheCounter : public ui::Control {
 public:
  void AttachCachedImages() override { ++attached; }
  void DetachImages() override { ++detached; }
  void ClearImageCache() override { ++cleared; }
  int attached = 0;
  int detached = 0;
  int cleared = 0;
};

TEST(BoxTest, ImageCacheOperationsReachEveryDescendant) {
  ui::VBox root;
  auto* inner = new ui::HBox;
  auto* leaf = new ImageCacheCounter;
  inner->Add(leaf);
  root.Add(inner);
  root.AttachCachedImages();
  root.DetachImages();
  root.ClearImageCache();
  // Exactly one call for each operation, passed on through the box in between. A count of 2 would
  // mean that a child is reached by two paths.
  EXPECT_EQ(1, leaf->attached);
  EXPECT_EQ(1, leaf->detached);
  EXPECT_EQ(1, leaf->cleared);
}

TEST(BoxTest, LayoutWordsGoToTheLayoutFirst) {
  ui::TileBox box;
  box.SetAttribute(L"padding", L"1,2,3,4");
  box.SetAttribute(L"childmargin", L"5");
  box.SetAttribute(L"columns", L"4");
  EXPECT_EQ((std::array<int, 4>{1, 2, 3, 4}), Edges(box.GetLayout()->GetPadding()));
  EXPECT_EQ(5, box.GetLayout()->GetChildMargin());
  // The cast relies on TileBox having a TileLayout, which nothing in this test replaces.
  EXPECT_EQ(4, static_cast<ui::TileLayout*>(box.GetLayout())->GetColumns());
}

TEST(BoxTest, SetPosArrangesChildrenInsideThePadding) {
  ui::VBox box;
  ui::Control* child = NewSized(kStretch, kStretch);
  box.Add(child);
  box.GetLayout()->SetPadding({5, 6, 7, 8}, false);
  box.SetPos({0, 0, 100, 100});
  EXPECT_EQ((std::array<int, 4>{0, 0, 100, 100}), Edges(box.GetPos()));
  // The stretched child gets what the padding leaves: 5 and 6 from the left and top, 100 - 7 = 93
  // and 100 - 8 = 92 on the right and bottom. The box keeps its full rectangle.
  EXPECT_EQ((std::array<int, 4>{5, 6, 93, 92}), Edges(child->GetPos()));
}

TEST(BoxTest, PaddingPositionCountsTheShadow) {
  test::TestWindow window;
  window.SetShadow(true, {5, 5, 5, 5});
  auto* root = new ui::VBox;
  window.AttachRoot(root);
  root->GetLayout()->SetPadding({1, 2, 3, 4}, false);
  root->SetPos({10, 10, 110, 110});
  EXPECT_EQ((std::array<int, 4>{11, 12, 107, 106}), Edges(root->GetPaddingPos()));
}

TEST(BoxTest, ResetLayoutReplacesTheLayout) {
  ui::VBox box;
  ui::Control* first = NewSized(kStretch, kStretch);
  ui::Control* second = NewSized(kStretch, kStretch);
  box.Add(first);
  box.Add(second);
  auto* horizontal = new ui::HLayout;
  box.ResetLayout(horizontal);
  horizontal->SetOwner(&box);
  // Neither null nor the layout already in place may cause the current one to be deleted, as
  // horizontal is still used after both calls.
  box.ResetLayout(nullptr);
  box.ResetLayout(horizontal);
  EXPECT_EQ(horizontal, box.GetLayout());
  box.SetPos({0, 0, 100, 50});
  // Two stretched children share the width of 100 side by side, so the second starts at 50. The
  // vertical layout would have stacked them.
  EXPECT_EQ((std::array<int, 4>{50, 0, 100, 50}), Edges(second->GetPos()));
}

// An auto-sized child that reports a set size and whether its size has settled.
class MeasuredChild : public ui::Control {
 public:
  MeasuredChild() { SetSize(this, kAuto, kAuto); }
  SIZE MeasureSize(SIZE available) override {
    last_available = available;
    // An unsettled child keeps asking to be measured again, and a box that fits its children has
    // to pass this on.
    SetReEstimateSize(!settled);
    return size;
  }
  SIZE size = {40, 20};
  SIZE last_available = {0, 0};
  bool settled = true;
};

TEST(BoxMeasureTest, FixedBoxMeasuresAsItsFixedSize) {
  ui::VBox box;
  SetSize(&box, 70, kStretch);
  box.Add(new MeasuredChild);
  SIZE measured = box.MeasureSize({500, 500});
  EXPECT_EQ(70, measured.cx);
  // Stretch is handed back as it is, not turned into a number, and a fixed size wins over the
  // child's 40x20.
  EXPECT_EQ(kStretch, measured.cy);
}

TEST(BoxMeasureTest, AutoBoxFitsItsChildrenWithinThePadding) {
  ui::VBox box;
  SetSize(&box, kAuto, 80);
  box.GetLayout()->SetPadding({1, 2, 3, 4}, false);
  auto* child = new MeasuredChild;
  box.Add(child);
  box.Add(NewSized(50, 10));
  SIZE measured = box.MeasureSize({100, 100});
  // Children are offered the available size less the padding: 100 - (1 + 3) = 96 and 100 - (2 + 4)
  // = 94.
  EXPECT_EQ(96, child->last_available.cx);
  EXPECT_EQ(94, child->last_available.cy);
  // The width comes from the widest child, 50 against 40, plus 4 of padding. The fixed height of
  // 80 is taken without adding any.
  EXPECT_EQ(50 + 4, measured.cx);
  EXPECT_EQ(80, measured.cy);
  box.SetFixedHeight(kAuto, false);
  // The box remembers its measured size, so it has to be told to measure again before the new
  // height setting can show: 20 + 10 for the stacked children, plus 6 of padding.
  box.SetReEstimateSize(true);
  EXPECT_EQ(30 + 6, box.MeasureSize({100, 100}).cy);
}

TEST(BoxMeasureTest, MeasuresAgainOnlyWhileAnAutoChildIsUnsettled) {
  ui::VBox box;
  SetSize(&box, kAuto, kAuto);
  auto* child = new MeasuredChild;
  box.Add(child);
  EXPECT_EQ(40, box.MeasureSize({100, 100}).cx);
  EXPECT_FALSE(box.IsReEstimateSize());
  child->size = {60, 20};
  // Still 40, although the child would now report 60: a settled box answers from its last result
  // and doesn't ask the child.
  EXPECT_EQ(40, box.MeasureSize({100, 100}).cx);

  child->settled = false;
  // Needed because the box is settled and wouldn't notice by itself that the child no longer is.
  // From then on the unsettled child keeps the box measuring.
  box.SetReEstimateSize(true);
  EXPECT_EQ(60, box.MeasureSize({100, 100}).cx);
  EXPECT_TRUE(box.IsReEstimateSize());

  // A hidden child doesn't count, so its unsettled state no longer holds the box back.
  child->SetVisible(false);
  box.MeasureSize({100, 100});
  EXPECT_FALSE(box.IsReEstimateSize());
}

TEST(BoxTest, ABoxWithoutALayoutPlacesChildrenOnTheirOwn) {
  ui::Box box(nullptr);
  // Passing null still leaves the box with a layout object, so callers can use GetLayout without a
  // check. It doesn't line children up: the child gets its own 20x10 at the top left.
  ASSERT_NE(nullptr, box.GetLayout());
  ui::Control* child = NewSized(20, 10);
  box.Add(child);
  box.SetPos({0, 0, 100, 100});
  EXPECT_EQ((std::array<int, 4>{0, 0, 20, 10}), Edges(child->GetPos()));
}

}  // namespace
