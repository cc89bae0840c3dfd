/*
 * Feeds short XML documents to a WindowBuilder and checks the control tree that comes back, or the
 * tables that a global document fills. Most tests go through the fixture's Build, which owns the
 * resulting tree; a test that needs its own callback or root calls the builder directly. Fonts,
 * colours, classes and the create-control callback are process-wide, so the fixture resets them
 * after each test. Tests of includes first point the resource root at a temporary folder, because
 * the sources are looked up there while the document is being built.
 */
#include "ui/framework/window_builder.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_window.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/core/default_text_colors.h"
#include "ui/core/font_record.h"
#include "ui/framework/box.h"
#include "ui/framework/hbox.h"
#include "ui/framework/vbox.h"

namespace {

// Puts the process-wide fonts, colour and class tables, default colour names and the
// create-control callback back.
class WindowBuilderTest : public ::testing::Test {
 protected:
  // Runs after the test body, when the builder and the window are still alive, since members are
  // destroyed only after this body. Without it a class or colour of one test would show up in the
  // lookups of the next.
  ~WindowBuilderTest() override {
    ui::DefaultTextColor = old_default_colour_;
    ui::DefaultDisabledTextColor = old_disabled_colour_;
    ui::GlobalManager::RemoveAllFonts();
    ui::GlobalManager::DeleteMemoryDC();
    ui::GlobalManager::RemoveAllTextColors();
    ui::GlobalManager::RemoveAllClasses();
    ui::GlobalManager::SetCreateControlCallback(nullptr);
  }

  // The caller owns the tree, and the unique_ptr also copes with the null that a global or broken
  // document gives. The default null window matters: some elements take effect only when a window
  // is passed.
  std::unique_ptr<ui::Control> Build(const std::wstring& xml, ui::Window* window = nullptr) {
    return std::unique_ptr<ui::Control>(builder_.Create(xml, nullptr, window, nullptr, nullptr));
  }

  // Copied while the fixture is constructed, so they hold the names from before the test body
  // changes them.
  const std::wstring old_default_colour_ = ui::DefaultTextColor;
  const std::wstring old_disabled_colour_ = ui::DefaultDisabledTextColor;
  ui::WindowBuilder builder_;
  test::TestWindow window_;
};

// A colour's first character is dropped as if it were the "#". For "ffC63535" that leaves the
// seven digits "fC63535", so the bare value reads as 0x0FC63535 rather than 0xFFC63535. The Image
// element adds nothing that is checked here and does not stop the rest.
TEST_F(WindowBuilderTest, AGlobalDocumentAppliesItsTablesAndGivesNoControl) {
  auto result = Build(
      L"<Global defaultfontcolor=\"black\">"
      L"<Class name=\"btn\" value=\"width=&quot;10&quot;\"/>"
      L"<TextColor name=\"red\" value=\"#ffC63535\"/>"
      L"<TextColor name=\"bare\" value=\"ffC63535\"/>"
      L"<Image name=\"ignored\"/>"
      L"</Global>",
      &window_);

  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"btn"), L"width=\"10\"");
  EXPECT_EQ(ui::GlobalManager::GetTextColor(L"red"), 0xFFC63535u);
  EXPECT_EQ(ui::GlobalManager::GetTextColor(L"bare"), 0x0FC63535u);
}

// An unknown colour name reads as 0, so the value 1 in the blue byte would show if the element had
// been applied.
TEST_F(WindowBuilderTest, AGlobalDocumentWithoutAWindowAppliesNothing) {
  Build(L"<Global><TextColor name=\"red\" value=\"#ff000001\"/></Global>");

  EXPECT_EQ(ui::GlobalManager::GetTextColor(L"red"), 0u);
}

// The attributes carry names of colours, not values. Naming a link colour therefore adds no entry
// to the colour table, and looking up "link" still gives 0.
TEST_F(WindowBuilderTest, GlobalAttributesReplaceTheDefaultTextColourNames) {
  Build(L"<Global defaultfontcolor=\"ink\" disabledfontcolor=\"grey\" linkfontcolor=\"link\"/>",
        &window_);

  EXPECT_EQ(ui::DefaultTextColor, L"ink");
  EXPECT_EQ(ui::DefaultDisabledTextColor, L"grey");
  EXPECT_EQ(ui::GlobalManager::GetTextColor(L"link"), 0u);
}

// Only the lower-case word "true" switches a style on: "True" and "1" both leave it off. A font
// without a size gets 12, and one without a face name is not added at all.
TEST_F(WindowBuilderTest, FontElementsAddGlobalFonts) {
  ASSERT_TRUE(test_fonts::UseTestFonts());
  // At 100 percent the expected sizes equal the numbers written in the XML.
  test::ScopedDpiScale dpi(100, true);

  Build(
      L"<Global>"
      L"<Font id=\"plain\" name=\"DejaVu Sans\" bold=\"True\" italic=\"1\"/>"
      L"<Font id=\"strong\" name=\"DejaVu Sans\" size=\"20\" bold=\"true\"/>"
      L"<Font id=\"nameless\" size=\"20\"/>"
      L"</Global>",
      &window_);

  const ui::FontRecord* plain = ui::GlobalManager::GetFont(L"plain");
  const ui::FontRecord* strong = ui::GlobalManager::GetFont(L"strong");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(strong, nullptr);
  EXPECT_EQ(plain->size, 12);
  EXPECT_FALSE(plain->bold);
  EXPECT_FALSE(plain->italic);
  EXPECT_EQ(strong->size, 20);
  EXPECT_TRUE(strong->bold);
  EXPECT_EQ(ui::GlobalManager::GetFont(L"nameless"), nullptr);
}

// The name is left out of the text. A "value" attribute is itself a list and is appended as it
// stands after trimming, with no space before it, while "_value" yields a single attribute called
// value. Hence height 2 followed by a value list gives height="2"width="1", but width 3 followed
// by _value gets a space between the two.
TEST_F(WindowBuilderTest, AClassTextJoinsItsAttributesInDocumentOrder) {
  struct Case {
    const wchar_t* element;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"<Class name=\"c\" value=\"  width=&quot;1&quot;\"/>", L"width=\"1\""},
      {L"<Class name=\"c\" _value=\"x\"/>", L"value=\"x\""},
      {L"<Class name=\"c\" height=\"2\" value=\"width=&quot;1&quot;\"/>",
       L"height=\"2\"width=\"1\""},
      {L"<Class width=\"3\" name=\"c\" _value=\"v\"/>", L"width=\"3\" value=\"v\""},
  };
  for (const Case& c : cases) {
    // Every case uses the class name "c", so the table is emptied to keep one case's text out of
    // the next.
    ui::GlobalManager::RemoveAllClasses();
    Build(std::wstring(L"<Global>") + c.element + L"</Global>", &window_);
    EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"c"), c.expected) << c.element;
  }
}

// The list is text that gets parsed again later, so the quote sign around each value has to differ
// from the quotes inside it. A value holding a double quote is wrapped in single quotes, and one
// holding single quotes keeps the double ones.
TEST_F(WindowBuilderTest, AClassValueHoldingAQuoteSurvivesTheAttributeList) {
  Build(
      L"<Global><Class name=\"c\" tooltiptext=\"say &quot;hi&quot;\" bkimage=\"file='a.png'\" "
      L"_value=\"1&quot;\"/></Global>",
      &window_);

  EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"c"),
            L"tooltiptext='say \"hi\"' bkimage=\"file='a.png'\" value='1\"'");
  // Reading the class back through a control shows that both quoting styles parse to the original
  // values.
  ui::Control control;
  control.ApplyClass(L"c");
  EXPECT_EQ(control.GetToolTipText(), L"say \"hi\"");
  EXPECT_EQ(control.GetBkImage().attribute_text, L"file='a.png'");
}

// Under a Window root the class is stored in the window that was passed, and the global table
// stays empty. The Box then finds "pane" through that same window and takes its width of 7.
TEST_F(WindowBuilderTest, AWindowRootsClassesGoToTheWindow) {
  auto root = Build(
      L"<Window size=\"504,320\"><Class name=\"pane\" width=\"7\"/>"
      L"<Box class=\"pane\"/></Window>",
      &window_);

  EXPECT_EQ(window_.GetClassAttributes(L"pane"), L"width=\"7\"");
  EXPECT_EQ(ui::GlobalManager::GetClassAttributes(L"pane"), L"");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetFixedWidth(), 7);
}

// Attributes apply in the order they are written, and a class counts as one of them. With the
// class first, the later width of 30 beats the class's 10 while the height of 20 remains; with the
// class last, its 10 replaces the 30.
TEST_F(WindowBuilderTest, ATreeOfBoxesTakesItsAttributesAfterTheClass) {
  ui::GlobalManager::AddClass(L"narrow", L"width=\"10\" height=\"20\"");
  auto root = Build(
      L"<Window><Box name=\"top\">"
      L"<HBox name=\"row\"><VBox class=\"narrow\" width=\"30\"/><Control/></HBox>"
      L"<VBox width=\"30\" class=\"narrow\"/>"
      L"</Box></Window>");

  auto* top = dynamic_cast<ui::Box*>(root.get());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetName(), L"top");
  ASSERT_EQ(top->GetCount(), 2);
  auto* row = dynamic_cast<ui::HBox*>(top->GetItemAt(0));
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetCount(), 2);
  auto* written_after = dynamic_cast<ui::VBox*>(row->GetItemAt(0));
  ASSERT_NE(written_after, nullptr);
  EXPECT_EQ(written_after->GetFixedWidth(), 30);
  EXPECT_EQ(written_after->GetFixedHeight(), 20);
  EXPECT_EQ(top->GetItemAt(1)->GetFixedWidth(), 10);
}

// The Event element becomes a handler on the Box around it and takes no place among the children,
// which is why the target is item 0. The list is applied only when the event is sent.
TEST_F(WindowBuilderTest, AnEventElementAppliesItsListToTheReceiver) {
  auto root = Build(
      L"<Window><Box>"
      L"<Event type=\"select\" receiver=\"./target\" applyattribute=\"width=&quot;55&quot;\"/>"
      L"<Control name=\"target\"/>"
      L"</Box></Window>");
  ASSERT_NE(root, nullptr);
  ui::Control* target = dynamic_cast<ui::Box*>(root.get())->GetItemAt(0);

  root->SendEvent(ui::kEventSelect);

  EXPECT_EQ(target->GetFixedWidth(), 55);
}

// The handler sits on the Box, yet the event is sent by the second child and reaches the Box on
// its way up the parents.
TEST_F(WindowBuilderTest, ABubbledEventElementAppliesItsListWhenAChildSendsIt) {
  auto root = Build(
      L"<Window><Box>"
      L"<BubbledEvent type=\"select\" receiver=\"target\" "
      L"applyattribute=\"height=&quot;44&quot;\"/>"
      L"<Control name=\"target\"/><Control name=\"sender\"/>"
      L"</Box></Window>",
      &window_);
  ASSERT_NE(root, nullptr);
  // Children learn their parent, which events bubble to, when the tree joins a window.
  auto* box = dynamic_cast<ui::Box*>(root.get());
  // The window takes over the tree here, so the unique_ptr lets go of it first. The plain box
  // pointer taken before stays usable.
  window_.AttachRoot(root.release());

  box->GetItemAt(1)->SendEvent(ui::kEventSelect);

  EXPECT_EQ(window_.FindControlByName(L"target")->GetFixedHeight(), 44);
}

// The first element has only the Window root around it, and the second sits in a control that is
// no box. Neither leaves a handler behind.
TEST_F(WindowBuilderTest, AnEventElementOutsideAControlOrABubbledOneOnAControlAttachesNothing) {
  auto root = Build(
      L"<Window><Event type=\"select\" receiver=\"./x\" applyattribute=\"width=&quot;1&quot;\"/>"
      L"<Control name=\"x\"><BubbledEvent type=\"select\" receiver=\"x\" "
      L"applyattribute=\"width=&quot;2&quot;\"/></Control></Window>",
      &window_);
  ASSERT_NE(root, nullptr);
  window_.AttachRoot(root.release());
  ui::Control* control = window_.FindControlByName(L"x");

  control->SendEvent(ui::kEventSelect);

  // Comparing with a newly made control rules out both 1 and 2 without fixing what the default
  // width is.
  EXPECT_EQ(control->GetFixedWidth(), ui::Control().GetFixedWidth());
}

// The count repeats the included content: 2 gives two controls, 0 gives none, and an include
// without a source adds nothing whatever its count, so the Box ends with 2 children.
TEST_F(WindowBuilderTest, AnIncludeAddsTheIncludedControlsToTheParent) {
  TempDir dir;
  // The folder is declared before this scope and so outlives it. The scope has to be in place
  // before Build, which resolves "part.xml" against it.
  test::ScopedResourceLanguage resources(tbase::UTF8ToUTF16(dir.path()), L"");
  dir.WriteFile("part.xml", "<Include><Control name=\"included\"/></Include>");

  auto root = Build(
      L"<Window><Box><Include source=\"part.xml\" count=\"2\"/>"
      L"<Include source=\"part.xml\" count=\"0\"/><Include count=\"3\"/></Box></Window>");

  auto* box = dynamic_cast<ui::Box*>(root.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCount(), 2);
  EXPECT_EQ(box->GetItemAt(1)->GetName(), L"included");
}

// Three includes are tried: an absolute path to an existing file in another folder, a path that
// climbs out with "..", and a plain relative one. Only the last adds a child. The two files name
// their controls differently, so the result tells which one was read.
TEST_F(WindowBuilderTest, AnIncludeOutsideTheResourceRootIsIgnored) {
  TempDir root;
  TempDir elsewhere;
  test::ScopedResourceLanguage resources(tbase::UTF8ToUTF16(root.path()), L"");
  elsewhere.WriteFile("sub.xml", "<Include><Control name=\"outside\"/></Include>");
  root.WriteFile("sub.xml", "<Include><Control name=\"inside\"/></Include>");
  std::wstring absolute = tbase::UTF8ToUTF16(elsewhere.Join("sub.xml"));

  auto root_box = Build(L"<Window><Box><Include source=\"" + absolute +
                        L"\"/><Include source=\"../sub.xml\"/>"
                        L"<Include source=\"sub.xml\"/></Box></Window>");

  auto* box = dynamic_cast<ui::Box*>(root_box.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCount(), 1);
  EXPECT_EQ(box->GetItemAt(0)->GetName(), L"inside");
}

// Each level adds one Box holding the next include. The loop counts boxes that have a child: the
// outer one and the first fifteen included ones make 16, and the sixteenth included Box is empty
// because the next include is refused.
TEST_F(WindowBuilderTest, ASkinThatIncludesItselfStopsAtADepthLimit) {
  TempDir dir;
  test::ScopedResourceLanguage resources(tbase::UTF8ToUTF16(dir.path()), L"");
  dir.WriteFile("loop.xml", "<Include><Box><Include source=\"loop.xml\"/></Box></Include>");

  auto root = Build(L"<Window><Box><Include source=\"loop.xml\"/></Box></Window>");

  int depth = 0;
  for (auto* box = dynamic_cast<ui::Box*>(root.get()); box && box->GetCount() > 0;
       box = dynamic_cast<ui::Box*>(box->GetItemAt(0))) {
    ++depth;
  }
  EXPECT_EQ(depth, 16);
}

// The children of an unknown element are not handed up to its parent, so "lost" disappears with
// it, while the following sibling is still built.
TEST_F(WindowBuilderTest, AnUnknownElementIsSkippedWithItsSubtree) {
  auto root = Build(
      L"<Window><Box><MenuItem><Control name=\"lost\"/></MenuItem>"
      L"<Control name=\"kept\"/></Box></Window>");

  auto* box = dynamic_cast<ui::Box*>(root.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCount(), 1);
  EXPECT_EQ(box->GetItemAt(0)->GetName(), L"kept");
}

// A callback returns null for a name it does not know, which leaves the name to the other one.
// They make different types, a plain control and an HBox, so the casts below show which callback
// made which child.
TEST_F(WindowBuilderTest, TheGlobalCallbackIsAskedBeforeTheBuildersOwn) {
  ui::GlobalManager::SetCreateControlCallback([](const std::wstring& name) -> ui::Control* {
    return name == L"Shared" ? new ui::Control : nullptr;
  });
  ui::CreateControlCallback own = [](const std::wstring& name) -> ui::Control* {
    return name == L"Own" ? new ui::HBox : nullptr;
  };

  // Called directly because Build passes no callback of its own.
  std::unique_ptr<ui::Control> root(builder_.Create(L"<Window><Box><Shared/><Own/></Box></Window>",
                                                    own, nullptr, nullptr, nullptr));

  auto* box = dynamic_cast<ui::Box*>(root.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCount(), 2);
  EXPECT_EQ(dynamic_cast<ui::HBox*>(box->GetItemAt(0)), nullptr);
  EXPECT_NE(dynamic_cast<ui::HBox*>(box->GetItemAt(1)), nullptr);
}

// A plain control cannot hold children, so the inner one is not added. The outer control is
// already in the Box by then and stays there.
TEST_F(WindowBuilderTest, AControlInsideANonBoxControlStopsThatLevel) {
  auto root = Build(L"<Window><Box><Control><Control/></Control></Box></Window>");

  auto* box = dynamic_cast<ui::Box*>(root.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetCount(), 1);
}

TEST_F(WindowBuilderTest, WithoutAParentTheFirstControlOfTheRootIsTheResult) {
  auto root = Build(L"<Window><Control name=\"first\"/><Control name=\"second\"/></Window>");

  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), L"first");
}

// The root's own attributes and children go onto the object passed in, and that same object is
// returned. It lives on the stack, so the result is kept as a plain pointer; Build would wrap it
// in a unique_ptr and delete it.
TEST_F(WindowBuilderTest, AUserRootTakesTheRootsAttributesAndChildren) {
  ui::VBox user_root;

  ui::Control* result = builder_.Create(L"<Window width=\"12\"><Control/></Window>", nullptr,
                                        nullptr, nullptr, &user_root);

  EXPECT_EQ(result, &user_root);
  EXPECT_EQ(user_root.GetFixedWidth(), 12);
  EXPECT_EQ(user_root.GetCount(), 1);
}

// The inputs are a wrongly nested tag, a cut-off tag, an empty text and a text that is no markup.
// Each must give null even though a window is passed.
TEST_F(WindowBuilderTest, ABrokenDocumentFailsCleanly) {
  const wchar_t* documents[] = {L"<Window><Box></Window>", L"<", L"", L"missing.xml"};
  for (const wchar_t* document : documents) {
    EXPECT_EQ(Build(document, &window_), nullptr) << document;
  }
}

// Names are matched with their case, so "box" gives null although "Box" works. The caller owns
// what the factory returns, hence the unique_ptr in the first loop.
TEST_F(WindowBuilderTest, TheFactoryMakesTodaysControlsOnly) {
  for (const wchar_t* name : {L"Box", L"HBox", L"VBox", L"TileBox", L"Control"}) {
    std::unique_ptr<ui::Control> control(ui::WindowBuilder::CreateControlByClass(name));
    EXPECT_NE(control, nullptr) << name;
  }
  for (const wchar_t* name : {L"box", L"Label", L"MenuItem", L""}) {
    EXPECT_EQ(ui::WindowBuilder::CreateControlByClass(name), nullptr) << name;
  }
}

}  // namespace
