/*
 * Tests that options sharing a group name exclude one another, and which events that raises.
 * Groups are kept by the window under their name, so the tests look them up there to see who
 * belongs. Selecting an option makes it walk its group and unselect the others before it raises
 * its own select event. Some tests change the group during or before that walk, by deleting a
 * member or adding a control that is no option.
 */
#include "ui/controls/option.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/controls/controls_window_fixture.h"
#include "ui/controls/control_factory.h"
#include "ui/framework/window_builder.h"

namespace {

class OptionTest : public test::ControlsWindowTest {
 protected:
  template <typename T>
  T* Add(T* option, const std::wstring& group) {
    // Added to the root first, so the option is already in the window's tree when it is given its
    // group.
    root_->Add(option);
    option->SetAttribute(L"group", group);
    Record(option, {ui::kEventClick, ui::kEventSelect, ui::kEventUnselect});
    return option;
  }
};

TEST_F(OptionTest, SelectingOneDeselectsEveryOtherMemberBeforeItRaisesSelect) {
  ui::Option* a = Add(new ui::Option, L"g");
  ui::Option* b = Add(new ui::Option, L"g");
  ui::Option* c = Add(new ui::Option, L"g");
  a->Selected(true, false);
  events_.clear();

  b->Selected(true, true);
  // c raises unselect although it was not selected: the event goes to every other member, whatever
  // its state.
  Events expected = {{a, ui::kEventUnselect}, {c, ui::kEventUnselect}, {b, ui::kEventSelect}};
  EXPECT_EQ(expected, events_);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());

  // Without trigger the others still raise unselect; the chosen one raises nothing.
  events_.clear();
  c->Selected(true, false);
  expected = {{a, ui::kEventUnselect}, {b, ui::kEventUnselect}};
  EXPECT_EQ(expected, events_);
}

TEST_F(OptionTest, AClickRaisesClickThenTheSelectionEvenWhenAlreadySelected) {
  auto* a = Place(Add(new ui::Option, L"g"), {10, 10, 60, 40});
  auto* b = Place(Add(new ui::Option, L"g"), {100, 10, 150, 40});
  Paint();

  Click({30, 20});
  Events expected = {{a, ui::kEventClick}, {b, ui::kEventUnselect}, {a, ui::kEventSelect}};
  EXPECT_EQ(expected, events_);
  events_.clear();
  // The second click on the selected option must repeat the whole sequence, including the unselect
  // of b.
  Click({30, 20});
  EXPECT_EQ(expected, events_);
  EXPECT_TRUE(a->IsSelected());
}

TEST_F(OptionTest, AGroupMayMixOptionsOfBothBases) {
  ui::Option* option = Add(new ui::Option, L"g");
  ui::OptionBox* box = Add(new ui::OptionBox, L"g");
  option->Selected(true, true);
  events_.clear();

  // Exclusion is tried in both directions, since Option and OptionBox are separate types in one
  // group.
  box->Selected(true, true);
  EXPECT_FALSE(option->IsSelected());
  option->Selected(true, true);
  EXPECT_FALSE(box->IsSelected());
  Events expected = {{option, ui::kEventUnselect},
                     {box, ui::kEventSelect},
                     {box, ui::kEventUnselect},
                     {option, ui::kEventSelect}};
  EXPECT_EQ(expected, events_);
}

TEST_F(OptionTest, AGroupEntryThatIsNoOptionIsPassedOver) {
  ui::Option* option = Add(new ui::Option, L"g");
  auto* plain = new ui::Control;
  root_->Add(plain);
  // Puts a plain control into the group directly, so the walk meets a member that cannot be
  // unselected.
  window_->AddOptionGroup(L"g", plain);
  option->Selected(true, true);
  EXPECT_TRUE(option->IsSelected());
}

TEST_F(OptionTest, AnEmptyGroupTakesTheOptionOutOfItsGroup) {
  ui::Option* a = Add(new ui::Option, L"g");
  ui::Option* b = Add(new ui::Option, L"g");
  a->Selected(true, false);

  a->SetGroup(L"");
  EXPECT_EQ(L"", a->GetGroup());
  // a has left the group, so selecting b must not touch it, and b is the only member left.
  b->Selected(true, true);

  EXPECT_TRUE(a->IsSelected());
  ASSERT_NE(nullptr, window_->GetOptionGroup(L"g"));
  EXPECT_EQ(1u, window_->GetOptionGroup(L"g")->size());
}

TEST_F(OptionTest, AHandlerThatDeletesAMemberEndsNoSelectionInACrash) {
  ui::Option* a = Add(new ui::Option, L"g");
  ui::Option* b = Add(new ui::Option, L"g");
  ui::Option* c = Add(new ui::Option, L"g");
  // Without delayed destruction, Remove deletes the control at once and not after the event has
  // been handled.
  root_->SetDelayedDestroy(false);
  a->AttachEvent(ui::kEventUnselect, [&](ui::EventArgs*) {
    // Runs while c is walking the group: b, the member after a, disappears before the walk gets to
    // it.
    root_->Remove(b);
    return true;
  });

  c->Selected(true, true);

  EXPECT_TRUE(c->IsSelected());
  EXPECT_EQ(2u, window_->GetOptionGroup(L"g")->size());
}

TEST_F(OptionTest, AnOptionLeavesItsGroupWhenDeleted) {
  ui::Option* a = Add(new ui::Option, L"g");
  root_->SetDelayedDestroy(false);
  root_->Remove(a);
  // When the last member goes, the group itself is gone: the lookup gives null, not an empty list.
  EXPECT_EQ(nullptr, window_->GetOptionGroup(L"g"));
}

TEST_F(OptionTest, OfTwoOptionsSelectedInASkinTheLaterStaysSelected) {
  const std::wstring skin =
      L"<Window><Box>"
      L"<Option name=\"first\" group=\"g\" selected=\"true\"/>"
      L"<OptionBox name=\"second\" group=\"g\" selected=\"true\"/>"
      L"</Box></Window>";
  // The builder needs the library's controls registered before it can make the Option and
  // OptionBox elements.
  ui::RegisterStandardControls();
  ui::WindowBuilder builder;
  ui::Control* built = builder.Create(skin, nullptr, window_, nullptr, nullptr);
  ASSERT_NE(nullptr, built);
  ASSERT_TRUE(window_->AttachRoot(built));

  auto* first = dynamic_cast<ui::Option*>(window_->FindControlByName(L"first"));
  auto* second = dynamic_cast<ui::OptionBox*>(window_->FindControlByName(L"second"));
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  // The attributes apply in the order of the markup, so the second option's selection comes later
  // and unselects the first.
  EXPECT_FALSE(first->IsSelected());
  EXPECT_TRUE(second->IsSelected());
}

}  // namespace
