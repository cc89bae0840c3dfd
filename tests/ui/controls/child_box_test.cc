/*
 * Checks how a child box turns the skin file named by its xmlfile attribute into children of its
 * own. The fixture points the resources at the test skins and registers the standard controls,
 * which the builder needs to create elements by name. NewChildBox names the file before placing
 * the box, because joining the window is what triggers the build. Further calls to Init or
 * AttachRoot then show when a tree is kept, built again, or left empty after a failure or a
 * recursive include.
 */
#include "ui/controls/child_box.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/controls/controls_window_fixture.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/label.h"
#include "ui/framework/window_builder.h"

namespace {

// The skins of tests/fixtures/skins/child_box: "panel" is a box holding a label "caption" and a
// control; "self" includes itself; "ping" and "pong" include each other; "malformed" does not
// parse.
class ChildBoxTest : public test::ControlsWindowTest {
 protected:
  // The empty wide literal joins with the macro's string literal and makes the whole path wide.
  ChildBoxTest() : resources_(L"" LAUNCHER_CONTROLS_SKINS, L"") {
    ui::GlobalManager::CloseZip();
    ui::RegisterStandardControls();
  }
  // The registered builders are global state, so they are removed again after each test.
  ~ChildBoxTest() override { ui::GlobalManager::RemoveAllBuilders(); }

  ui::ChildBox* NewChildBox(const std::wstring& file) {
    auto* box = new ui::ChildBox;
    // With an empty name the attribute is never set at all; setting it to an empty string is a
    // separate case that the first test covers.
    if (!file.empty())
      box->SetAttribute(L"xmlfile", file);
    return Place(box, {10, 10, 110, 110});
  }

  static ui::Box* OnlyChild(ui::Box* box) {
    // Null stands for no child, several children or a child that is not a box, so a duplicated
    // subtree fails the callers' assertions as well.
    return box->GetCount() == 1 ? dynamic_cast<ui::Box*>(box->GetItemAt(0)) : nullptr;
  }

  test::ScopedResourceLanguage resources_;
};

TEST_F(ChildBoxTest, WithoutAFileTheBoxStaysEmpty) {
  EXPECT_EQ(NewChildBox(L"")->GetCount(), 0);
  ui::ChildBox* box = NewChildBox(L"");
  box->SetAttribute(L"xmlfile", L"");
  box->Init();
  EXPECT_EQ(box->GetCount(), 0);
}

TEST_F(ChildBoxTest, JoiningTheWindowBuildsTheFileAsItsChild) {
  ui::ChildBox* box = NewChildBox(L"child_box/panel.xml");
  ui::Box* panel = OnlyChild(box);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetName(), L"panel");
  EXPECT_EQ(panel->GetCount(), 2);
  EXPECT_EQ(panel->GetParent(), box);
  EXPECT_EQ(panel->GetItemAt(0)->GetWindow(), window_);
  EXPECT_EQ(window_->FindControlByName(L"caption"), panel->GetItemAt(0));
}

TEST_F(ChildBoxTest, AFileNamedAfterAttachmentWaitsForTheNextInit) {
  ui::ChildBox* box = NewChildBox(L"");
  // Setting the attribute on a box already in the window only notes the file; nothing is built
  // until Init runs.
  box->SetAttribute(L"xmlfile", L"child_box/panel.xml");
  EXPECT_EQ(box->GetCount(), 0);

  box->Init();
  EXPECT_EQ(box->GetCount(), 1);
}

// The framework runs Init at each of these steps; the panel must still show once.
TEST_F(ChildBoxTest, BuildingAddingAndAttachingASkinGivesOneCopy) {
  ui::WindowBuilder builder;
  auto* built = dynamic_cast<ui::Box*>(
      builder.Create(L"<Window><VBox><ChildBox xmlfile=\"child_box/panel.xml\"/></VBox></Window>",
                     nullptr, window_, nullptr, nullptr));
  ASSERT_NE(built, nullptr);
  auto* box = dynamic_cast<ui::ChildBox*>(built->GetItemAt(0));
  ASSERT_NE(box, nullptr);
  // The builder has already run Init, before the tree has joined the window.
  EXPECT_EQ(box->GetCount(), 1);
  root_->Add(built);
  window_->AttachRoot(root_);
  EXPECT_EQ(box->GetCount(), 1);

  // A tree taken away is built again at the next Init, as is a newly named file.
  box->RemoveAll();
  box->Init();
  EXPECT_EQ(box->GetCount(), 1);
  box->SetAttribute(L"xmlfile", L"child_box/ping.xml");
  // ping.xml includes itself by way of pong.xml, which reports an error; capturing it keeps it out
  // of the test output.
  testing::internal::CaptureStderr();
  box->Init();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(box->GetCount(), 2);
}

TEST_F(ChildBoxTest, TwoBoxesNamingOneFileGetTheirOwnSubtrees) {
  ui::ChildBox* first = NewChildBox(L"child_box/panel.xml");
  ui::ChildBox* second = NewChildBox(L"child_box/panel.xml");
  ui::Box* first_panel = OnlyChild(first);
  ui::Box* second_panel = OnlyChild(second);
  ASSERT_NE(first_panel, nullptr);
  ASSERT_NE(second_panel, nullptr);
  EXPECT_NE(first_panel, second_panel);
  EXPECT_EQ(second_panel->GetParent(), second);
  auto* first_caption = dynamic_cast<ui::Label*>(first_panel->GetItemAt(0));
  auto* second_caption = dynamic_cast<ui::Label*>(second_panel->GetItemAt(0));
  ASSERT_NE(first_caption, nullptr);
  ASSERT_NE(second_caption, nullptr);

  first_caption->SetText(L"changed");
  EXPECT_EQ(second_caption->GetText(), L"panel");
  // If the two boxes shared any controls, removing the first tree would leave the second with
  // deleted ones.
  first->RemoveAll();
  Paint();
  EXPECT_EQ(second_panel->GetCount(), 2);
  EXPECT_EQ(second_caption->GetText(), L"panel");
}

TEST_F(ChildBoxTest, AMissingOrMalformedFileLeavesTheBoxEmpty) {
  for (const wchar_t* file : {L"child_box/missing.xml", L"child_box/malformed.xml"}) {
    SCOPED_TRACE(testing::Message() << "file " << file);
    ui::ChildBox* box = NewChildBox(file);
    EXPECT_EQ(box->GetCount(), 0);
    // The box is given a child first, so that an empty box afterwards proves a removal and not
    // merely that nothing was added.
    box->Add(new ui::Control);
    box->Init();
    EXPECT_EQ(box->GetCount(), 0) << "a failed build removes what the box held";
  }
}

// The names of the child boxes from the outermost to the first empty one.
std::wstring ChainOfChildBoxes(ui::ChildBox* outer) {
  std::wstring chain;
  ui::Box* box = outer;
  while (box) {
    // Plain boxes from the skins are walked through but not named.
    if (dynamic_cast<ui::ChildBox*>(box))
      chain += L"[" + box->GetName() + L"]";
    // Only the first child is followed, so the walk ends at an empty box or at a first child that
    // is not a box.
    box = box->GetCount() > 0 ? dynamic_cast<ui::Box*>(box->GetItemAt(0)) : nullptr;
  }
  return chain;
}

TEST_F(ChildBoxTest, ASkinThatIncludesItselfStopsAtItsFirstRepeat) {
  struct {
    const wchar_t* file;
    // For ping.xml, outer builds to_pong, which loads pong.xml and builds to_ping; that one names
    // ping.xml again, so it stays empty and ends the chain.
    const wchar_t* chain;
  } const cases[] = {
      {L"child_box/self.xml", L"[outer][self_inner]"},
      {L"child_box/ping.xml", L"[outer][to_pong][to_ping]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "file " << c.file);
    // Capturing starts before Place, since the build that reports the error runs as the box joins
    // the window.
    testing::internal::CaptureStderr();
    auto* box = new ui::ChildBox;
    box->SetName(L"outer");
    box->SetAttribute(L"xmlfile", c.file);
    Place(box, {10, 10, 110, 110});
    window_->AttachRoot(root_);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ChainOfChildBoxes(box), c.chain) << "also after the window attaches it again";
    EXPECT_NE(errors.find("includes itself"), std::string::npos) << errors;
  }
}

}  // namespace
