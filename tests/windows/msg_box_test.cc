// The message box window: its texts, its buttons and every way of answering it.

#include "windows/msg_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "tests/windows/message_box_fixture.h"
#include "ui/controls/button.h"
#include "ui/core/language_table.h"
#include "ui/framework/box.h"

namespace {

using Button = ui::ButtonTemplate<ui::Control>;
using Label = ui::LabelTemplate<ui::Control>;

// Opens the message box window directly over the fixture's owner, without a request, and checks
// its texts, button images, focus, transparency and ways of closing. Show copies a Texts into a
// new box, opens it and notes each answer with its thread. Windows are touched only inside OnUi.
// An answer comes in a later task than the close, so a test closes the box in one OnUi and reads
// the answer in another, with Settle between them when the box has to fade out first.
struct Texts {
  std::wstring title;
  bool title_is_id = false;
  std::wstring content;
  bool content_is_id = false;
  std::wstring detail;
  bool detail_is_id = false;
  // Plain words by default, so that a default Texts gives a box with both buttons visible.
  std::wstring no = L"No";
  std::wstring yes = L"Yes";
  // One flag for both buttons, while title, content and detail each have their own.
  bool buttons_are_ids = false;
};

class MsgBoxTest : public test::MessageBoxTest {
 protected:
  // Opens a box over the owner; UI thread.
  MsgBox* Show(const Texts& texts, bool swap = false) {
    auto* box = new MsgBox;
    box->SetTitle(texts.title, texts.title_is_id);
    box->SetContent(texts.content, texts.content_is_id);
    box->SetDetail(texts.detail, texts.detail_is_id);
    box->SetButtons(texts.no, texts.yes, texts.buttons_are_ids);
    // Opens the window with the texts set above. The call returns while the box is still open, and
    // the answer comes later through the callback.
    bool shown = box->ShowModalFor(
        owner_->GetHWND(),
        [this](int answer) {
          answers_.push_back(answer);
          answer_threads_.push_back(ThreadRegistry::CurrentThreadId());
        },
        swap);
    EXPECT_TRUE(shown);
    // Null lets the caller's ASSERT stop before it uses a box that never opened.
    return shown ? box : nullptr;
  }

  static std::wstring TextOf(ui::Window* box, const wchar_t* name) {
    auto* label = dynamic_cast<Label*>(box->FindControlByName(name));
    EXPECT_NE(label, nullptr) << name;
    return label ? label->GetText() : std::wstring();
  }

  static std::wstring ImageOf(ui::Window* box, const wchar_t* name, ui::ControlStateType state) {
    // A missing control and one that is no button both give null here, which fails the test and
    // returns an empty path.
    auto* button = dynamic_cast<Button*>(box->FindControlByName(name));
    EXPECT_NE(button, nullptr) << name;
    return button ? button->GetStateImages().GetImagePath(ui::kStateImageBk, state) : L"";
  }

  std::vector<int> answers_;         // UI thread
  std::vector<int> answer_threads_;  // UI thread
};

TEST_F(MsgBoxTest, TextsAreLanguageStringsOfIdsOrShownAsGiven) {
  // The two cases set the flags the opposite way round, so a flag applied to the wrong text shows
  // up in either.
  struct Case {
    Texts texts;
    std::wstring title, content, detail, no, yes;
  } cases[] = {
      {{L"STRING_ERROR_NOTICE", true, L"STRING_SHUT_OPTION_NOTICE", true, L"Look again.", false,
        L"STRING_CANCEL", L"STRING_CONFIRM", true},
       L"NOTICE",
       L"What should the launcher do when you close its window?",
       L"Look again.",
       L"CANCEL",
       L"CONFIRM"},
      // A plain text that looks like an id is shown as it is.
      {{L"STRING_ERROR_NOTICE", false, L"The game is running.", false, L"STRING_UPDATE_NOTICE",
        true, L"Stay", L"Go", false},
       L"STRING_ERROR_NOTICE",
       L"The game is running.",
       L"UPDATE",
       L"Stay",
       L"Go"},
  };
  for (const Case& c : cases) {
    OnUi([&] {
      MsgBox* box = Show(c.texts);
      // A failed ASSERT returns from the lambda only. A box left open by that is destroyed in
      // TearDown.
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(TextOf(box, L"title"), c.title);
      EXPECT_EQ(TextOf(box, L"content"), c.content);
      EXPECT_EQ(TextOf(box, L"detail"), c.detail);
      EXPECT_EQ(TextOf(box, L"btn_no"), c.no);
      EXPECT_EQ(TextOf(box, L"btn_yes"), c.yes);
      DestroyWindow(box->GetHWND());
    });
  }
}

TEST_F(MsgBoxTest, AnEmptyButtonTextHidesTheButtonAndYesTakesTheFocusWhenItHasText) {
  struct Case {
    // An empty text means no button. Yes has the focus whenever it is visible, and no gets it only
    // when it stands alone.
    std::wstring yes, no;
    bool yes_visible, no_visible;
    std::wstring focused;
  } cases[] = {
      {L"Yes", L"No", true, true, L"btn_yes"},
      {L"Yes", L"", true, false, L"btn_yes"},
      {L"", L"No", false, true, L"btn_no"},
  };
  for (const Case& c : cases) {
    OnUi([&] {
      Texts texts;
      texts.yes = c.yes;
      texts.no = c.no;
      MsgBox* box = Show(texts);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->FindControlByName(L"btn_yes")->IsVisible(), c.yes_visible);
      EXPECT_EQ(box->FindControlByName(L"btn_no")->IsVisible(), c.no_visible);
      ASSERT_NE(box->GetFocus(), nullptr);
      EXPECT_EQ(box->GetFocus()->GetName(), c.focused);
      DestroyWindow(box->GetHWND());
    });
  }
}

TEST_F(MsgBoxTest, EveryWayOutAnswersOnceLaterAndFreesTheOwner) {
  struct Case {
    const char* way;
    std::wstring yes;
    // Runs on the UI thread inside OnUi, while the box is open and painted.
    std::function<void(ui::Window*)> act;
    int answer;
  } cases[] = {
      {"yes", L"Yes", [](ui::Window* box) { Click(box, L"btn_yes"); }, 1},
      {"no", L"Yes", [](ui::Window* box) { Click(box, L"btn_no"); }, 0},
      {"Esc", L"Yes", [](ui::Window* box) { Key(box, VK_ESCAPE); }, 0},
      {"system close", L"Yes",
       [](ui::Window* box) {
         // Closes the box without any button, which must count as no.
         DeliverCloseRequest(box->GetHWND());
         PumpMessages();
       },
       0},
      {"Return on the focused yes", L"Yes", [](ui::Window* box) { Key(box, VK_RETURN); }, 1},
      {"Return on the focused no", L"", [](ui::Window* box) { Key(box, VK_RETURN); }, 0},
      {"yes twice while it fades", L"Yes",
       [](ui::Window* box) {
         // The test clock stands still inside OnUi, so after the first click the box is still
         // fading and can take the second. The answers must nevertheless hold a single 1.
         Click(box, L"btn_yes");
         Click(box, L"btn_yes");
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    answers_.clear();
    answer_threads_.clear();
    OnUi([&] {
      // Forgets earlier messages, so that the refresh counted at the end comes from this round's
      // close.
      owner_->messages.clear();
      // Set by hand because no request opened this box; closing it must clear the flag again.
      data_.msgbox_open = true;
      Texts texts;
      // With an empty yes text the focus falls on no, which is how Return comes to answer 0 in
      // that case.
      texts.yes = c.yes;
      MsgBox* box = Show(texts);
      ASSERT_NE(box, nullptr);
      Paint(box);
      EXPECT_FALSE(IsWindowEnabled(owner_->GetHWND()));
      c.act(box);
      // The asker must not be called from within the box's own input handling, but only once the
      // close has run its course.
      EXPECT_TRUE(answers_.empty()) << "answered inside the closing handler";
    });
    Settle();
    OnUi([&] {
      // Comparing with a list of one catches a missing answer as well as a repeated one.
      EXPECT_EQ(answers_, std::vector<int>{c.answer});
      EXPECT_EQ(answer_threads_, std::vector<int>{kThreadUI});
      EXPECT_TRUE(Windows(L"MsgBox").empty());
      EXPECT_TRUE(IsWindowEnabled(owner_->GetHWND()));
      // Win32 keeps the focus per thread, so this has to be asked on the UI thread.
      EXPECT_EQ(GetFocus(), owner_->GetHWND());
      EXPECT_FALSE(data_.msgbox_open);
      EXPECT_GE(owner_->Count(kMsgRefreshUi), 1u);
    });
  }
}

TEST_F(MsgBoxTest, SwapExchangesTheLooksButYesStillAnswersOne) {
  OnUi([&] {
    Texts texts;
    MsgBox* box = Show(texts, true);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ImageOf(box, L"btn_yes", ui::kControlStateNormal), L"img_btn_gray_156x52_normal.png");
    EXPECT_EQ(ImageOf(box, L"btn_yes", ui::kControlStateHot), L"img_btn_gray_156x52_hovered.png");
    EXPECT_EQ(ImageOf(box, L"btn_no", ui::kControlStateNormal), L"img_btn_blue_156x52_normal.png");
    // The pushed state uses the same picture as the hovered one.
    EXPECT_EQ(ImageOf(box, L"btn_no", ui::kControlStatePushed), L"img_btn_blue_156x52_hovered.png");
    Click(box, L"btn_yes");
  });
  Settle();
  // Only the pictures change places: the gray button is still yes and answers 1.
  OnUi([&] { EXPECT_EQ(answers_, std::vector<int>{1}); });
}

TEST_F(MsgBoxTest, ABoxDestroyedUnansweredAnswersNoAndFreesTheOwner) {
  OnUi([&] {
    data_.msgbox_open = true;
    MsgBox* box = Show(Texts{});
    ASSERT_NE(box, nullptr);
    // Destroying the window skips the fade, so no Settle is needed. The answer is still read in a
    // later OnUi.
    DestroyWindow(box->GetHWND());
  });
  OnUi([&] {
    EXPECT_EQ(answers_, std::vector<int>{0});
    EXPECT_TRUE(IsWindowEnabled(owner_->GetHWND()));
    EXPECT_FALSE(data_.msgbox_open);
  });
}

}  // namespace

// The panel's rounded corners and margin are see-through: the box is drawn with its alpha.
TEST_F(MsgBoxTest, TheBoxIsPresentedWithItsAlpha) {
  // Kept outside the lambdas because one OnUi opens and paints the box and another examines the
  // frame.
  HWND window = nullptr;
  MsgBox* box = nullptr;
  OnUi([&] {
    Texts texts;
    texts.title = L"Title";
    texts.content = L"Content";
    box = Show(texts);
    ASSERT_NE(box, nullptr);
    window = box->GetHWND();
    InvalidateRect(window, nullptr, FALSE);
    // Paints at once instead of waiting for a paint message, so that there is a presented frame to
    // read.
    UpdateWindow(window);
  });
  PumpMessages();
  OnUi([&] {
    PresentedFrame frame;
    ASSERT_TRUE(GetPresentedFrame(window, &frame));
    EXPECT_TRUE(frame.per_pixel_alpha);
    ASSERT_FALSE(frame.pixels.empty());
    // The top byte of a pixel is its alpha, and zero means that the window's outermost corner is
    // fully see-through.
    EXPECT_EQ(frame.pixels[0] >> 24, 0u);
    // The panel's box, outside its painted panel and rounded corner: the alpha the window gives
    // back to what text drawing left see-through must not reach there.
    ui::Control* panel = static_cast<ui::Box*>(box->GetRoot())->GetItemAt(0);
    RECT rect = panel->GetPos();
    // Walks diagonally inwards from the panel's top left corner. With a panel at left 20, top 30
    // in a frame 500 wide, inset 8 reads pixel 38 * 500 + 28 = 19028.
    for (int inset : {1, 8, 12}) {
      uint32_t corner =
          frame.pixels[static_cast<size_t>(rect.top + inset) * frame.width + rect.left + inset];
      // Less than half opaque is enough here, which leaves room for faint shading near the corner.
      EXPECT_LT(corner >> 24, 0x80u) << inset << " " << std::hex << corner;
    }
    DestroyWindow(window);
  });
}
