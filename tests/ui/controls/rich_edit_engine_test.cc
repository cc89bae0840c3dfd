/*
 * Drives a rich edit on the real text engine from the outside: Build parses a skin, puts the edit
 * into the test window and focuses it, and the tests then deliver keys and text to the window
 * handle. What comes out is read from the edit's text, the recorded events and the pixels of the
 * presented frame. The input helpers pump messages after a delivery, so its effect is in place
 * before the next check.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ui_message_loop.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/rich_edit_clipboard.h"
#include "ui/controls/txt_win_host.h"
#include "ui/framework/window_builder.h"

// The rich edit over the real text engine, as a skin builds it.

namespace {

class RichEditEngineTest : public test::ControlsWindowTest {
 protected:
  // The colours are registered before the skin that names them is parsed. The margin and size put
  // the edit at (10, 10) to (210, 40), the area the pixel checks rely on. The extra attributes
  // join the RichEdit element.
  ui::RichEdit* Build(const std::wstring& attributes) {
    ui::GlobalManager::AddTextColor(L"ink", 0xFF000000);
    ui::GlobalManager::AddTextColor(L"red", 0xFFFF0000);
    ui::GlobalManager::AddTextColor(L"blue", 0xFF0000FF);
    std::wstring skin =
        L"<Window><Box bkcolor=\"white\"><RichEdit name=\"edit\" float=\"true\" margin=\"10,10\" "
        L"width=\"200\" height=\"30\" font=\"test\" normaltextcolor=\"ink\" multiline=\"false\" " +
        attributes + L"/></Box></Window>";
    ui::RegisterStandardControls();
    ui::WindowBuilder builder;
    ui::Control* built = builder.Create(skin, nullptr, window_, nullptr, nullptr);
    EXPECT_NE(nullptr, built);
    EXPECT_TRUE(window_->AttachRoot(built));
    auto* edit = dynamic_cast<ui::RichEdit*>(window_->FindControlByName(L"edit"));
    EXPECT_NE(nullptr, edit);
    Paint();
    EXPECT_NE(nullptr, edit->GetHost());
    window_->SetFocus(edit);
    Paint();
    return edit;
  }

  void Type(const std::wstring& text) {
    DeliverText(window_->GetHWND(), text);
    PumpMessages();
  }

  void PressCtrlV() {
    // Control goes down first and comes up last, so that V arrives while it is held. The braces
    // turn the character into an int, as a braced list in a range-for needs one element type.
    for (int key : {VK_CONTROL, int{'V'}}) {
      KeyInput input;
      input.virtual_key = key;
      DeliverKeyInput(window_->GetHWND(), input);
      PumpMessages();
    }
    for (int key : {int{'V'}, VK_CONTROL}) {
      KeyInput input;
      input.virtual_key = key;
      input.down = false;
      DeliverKeyInput(window_->GetHWND(), input);
      PumpMessages();
    }
  }

  // Counts over all of events_, so the tests compare running totals, not the changes since the
  // last check.
  size_t TextChanges() const {
    size_t count = 0;
    for (const auto& event : events_)
      count += event.second == ui::kEventTextChange ? 1 : 0;
    return count;
  }

  // Whether a pixel near `colour` lies in the rectangle.
  bool Shows(const RECT& area, uint32_t colour) {
    // Paints first so that the frame is current. Right and bottom are exclusive, and the rectangle
    // must lie inside the frame, as the index is not checked.
    Paint();
    PresentedFrame frame;
    EXPECT_TRUE(GetPresentedFrame(window_->GetHWND(), &frame));
    for (LONG y = area.top; y < area.bottom; ++y) {
      for (LONG x = area.left; x < area.right; ++x) {
        if (Near(frame.pixels[static_cast<size_t>(y) * frame.width + x], colour))
          return true;
      }
    }
    return false;
  }
};

TEST_F(RichEditEngineTest, TypedAndSetTextIsReadBackAndChangesAreReportedOnce) {
  ui::RichEdit* edit = Build(L"");
  Record(edit, {ui::kEventTextChange});
  Type(L"ab\u00E9");
  EXPECT_EQ("ab\xC3\xA9", edit->GetUTF8Text());
  EXPECT_EQ(3u, TextChanges());
  Type(L"\b");
  EXPECT_EQ("ab", edit->GetUTF8Text());
  EXPECT_EQ(4u, TextChanges());

  // Setting the text it already has raises no event, while replacing it with another raises
  // exactly one.
  edit->SetUTF8Text("ab");
  EXPECT_EQ(4u, TextChanges());
  edit->SetUTF8Text("12 x");
  EXPECT_EQ("12 x", edit->GetUTF8Text());
  EXPECT_EQ(5u, TextChanges());
  // A key that edits nothing.
  Key(VK_LEFT);
  EXPECT_EQ(5u, TextChanges());
  // A click gives the focus back and puts the caret at the end, past the text.
  window_->SetFocus(nullptr);
  Click({190, 25});
  Type(L"!");
  EXPECT_EQ("12 x!", edit->GetUTF8Text());
}

TEST_F(RichEditEngineTest, ADigitsOnlyEditTakesOnlyDigitsTypedOrPastedAndRestoresTheClipboard) {
  tbase::UIMessageLoop loop;
  ui::RichEdit* edit = Build(L"number=\"true\"");
  Type(L"a1 b2");
  EXPECT_EQ("12", edit->GetUTF8Text());
  ui::SetClipboardUnicodeText(L"x3-y4");
  PressCtrlV();
  EXPECT_EQ("1234", edit->GetUTF8Text());
  // The clipboard is put back by a posted task. Quit is queued behind it, so the loop runs the
  // restore before it stops.
  loop.PostTask([&loop] { loop.Quit(); });
  loop.Run();
  std::wstring clipboard;
  ASSERT_TRUE(ui::ReadClipboardText(clipboard));
  EXPECT_EQ(L"x3-y4", clipboard);

  ui::SetClipboardUnicodeText(L"none");
  PressCtrlV();
  EXPECT_EQ("1234", edit->GetUTF8Text());
  edit->SetUTF8Text("56");
  EXPECT_EQ("56", edit->GetUTF8Text());
}

TEST_F(RichEditEngineTest, TheCaretIsDrawnInItsColourWhileFocused) {
  ui::RichEdit* edit = Build(L"caretcolor=\"red\"");
  Type(L"W");
  // The blink has a hidden half too, in which the red check below could not succeed.
  ASSERT_TRUE(edit->IsCaretVisiblePhase());
  POINT caret = edit->GetCaretPos();
  SIZE size = edit->GetCaretSize();
  ASSERT_GT(size.cy, 0);
  EXPECT_TRUE(Shows({caret.x - 1, caret.y, caret.x + 2, caret.y + size.cy}, 0xFFFF0000));
  window_->SetFocus(nullptr);
  EXPECT_FALSE(Shows({caret.x - 1, caret.y, caret.x + 2, caret.y + size.cy}, 0xFFFF0000));
}

TEST_F(RichEditEngineTest, ThePromptShowsOnlyWhileTheEditIsEmpty) {
  ui::RichEdit* edit = Build(L"prompttext=\"WWW\" promptcolor=\"blue\"");
  const RECT area = {10, 10, 210, 40};
  EXPECT_TRUE(Shows(area, 0xFF0000FF));
  Type(L"a");
  EXPECT_FALSE(Shows(area, 0xFF0000FF));
  // Black ink shows that the letter took the prompt's place.
  EXPECT_TRUE(Shows(area, 0xFF000000));
  edit->SetUTF8Text("");
  EXPECT_TRUE(Shows(area, 0xFF0000FF));
}

}  // namespace
