/*
 * Checks the host object that stands between a rich edit and its text engine, with a fake engine
 * recording what the host tells it. One fixture makes hosts by hand for an edit outside any window
 * and looks at style handling, sizes and reference counting. The other puts a rich edit into a
 * test window, where the edit has its own host, and looks at engine failures, scroll bars and the
 * caret. The fake's state is static and is reached through FakeTextServices::last and
 * next_failure.
 */
#include "ui/controls/txt_win_host.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi_api.h"
#include "tests/ui/controls/controls_window_fixture.h"
#include "tests/ui/controls/fake_text_services.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/scroll_bar.h"

namespace {

using test::FakeTextServices;

// A host made by hand for a rich edit outside any window.
class TxtWinHostTest : public testing::Test {
 protected:
  void TearDown() override {
    // Tests that drop the host themselves set host_ to null, so that it is not released twice.
    if (host_)
      host_->Release();
  }

  // The caller holds the one reference the new host starts with. host_ is overwritten, so an
  // earlier host has to be released first. creation ends with this call, so later answers rest on
  // what the host has kept.
  ui::CTxtWinHost* Make(DWORD style) {
    host_ = new ui::CTxtWinHost;
    ui::TextHostCreation creation{style, L""};
    EXPECT_TRUE(host_->Init(&edit_, &creation));
    return host_;
  }

  DWORD Bits(DWORD mask) {
    DWORD bits = 0;
    EXPECT_EQ(S_OK, host_->TxGetPropertyBits(mask, &bits));
    return bits;
  }

  test::FakeTextServicesScope fake_;
  ui::RichEdit edit_;
  ui::CTxtWinHost* host_ = nullptr;
};

struct StyleCase {
  DWORD style;
  bool wraps;
  WORD alignment;
};

TEST_F(TxtWinHostTest, TheStyleDecidesWordWrapAndParagraphAlignment) {
  // Words wrap unless WS_HSCROLL or ES_AUTOHSCROLL is set; ES_MULTILINE plays no part in it.
  const StyleCase cases[] = {
      {ES_MULTILINE, true, PFA_LEFT},
      {ES_MULTILINE | WS_VSCROLL, true, PFA_LEFT},
      {ES_MULTILINE | WS_HSCROLL, false, PFA_LEFT},
      {ES_AUTOHSCROLL, false, PFA_LEFT},
      {ES_CENTER, true, PFA_CENTER},
      {ES_RIGHT | ES_AUTOHSCROLL, false, PFA_RIGHT},
      // Centre wins over right.
      {ES_CENTER | ES_RIGHT, true, PFA_CENTER},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.style);
    Make(c.style);
    EXPECT_EQ(c.wraps ? TXTBIT_WORDWRAP : 0u, Bits(TXTBIT_WORDWRAP));
    const PARAFORMAT2* format = nullptr;
    host_->TxGetParaFormat(&format);
    EXPECT_EQ(c.alignment, format->wAlignment);
    EXPECT_EQ(sizeof(PARAFORMAT2), format->cbSize);
    EXPECT_EQ(720, format->rgxTabs[0]);
    host_->Release();
    host_ = nullptr;
  }
}

TEST_F(TxtWinHostTest, PropertyBitsFollowTheStyleCopyAndTheDigitsOnlyEdit) {
  edit_.SetAttribute(L"number", L"true");
  Make(ES_MULTILINE | ES_READONLY | ES_PASSWORD | ES_NOHIDESEL);
  const DWORD all = 0xFFFFFFFF;
  EXPECT_EQ(
      TXTBIT_MULTILINE | TXTBIT_READONLY | TXTBIT_USEPASSWORD | TXTBIT_WORDWRAP | TXTBIT_DIGITSONLY,
      Bits(all));
  // The answer is limited to the mask, and a bit that was asked for but is not set stays 0.
  EXPECT_EQ(TXTBIT_READONLY, Bits(TXTBIT_READONLY | TXTBIT_RICHTEXT));
  edit_.SetAttribute(L"number", L"false");
  // No new host was made, so this bit is read from the edit at each call and not fixed by Init.
  EXPECT_EQ(0u, Bits(TXTBIT_DIGITSONLY));
  // Without ES_NOHIDESEL the selection hides.
  host_->Release();
  Make(0);
  EXPECT_EQ(TXTBIT_HIDESELECTION, Bits(TXTBIT_HIDESELECTION));
  DWORD bars = 0;
  host_->Release();
  // ES_READONLY is there to be filtered out: only the scroll styles come back.
  Make(WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_DISABLENOSCROLL | ES_READONLY);
  host_->TxGetScrollBars(&bars);
  EXPECT_EQ(WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_DISABLENOSCROLL, bars);
}

// Without a window the device context reads 0 DPI, which must count as 96 whatever the screen
// says.
TEST_F(TxtWinHostTest, ARequestedResizeSetsTheClientRectAtTheCornerAndTheExtentAt96Dpi) {
  // At 96 DPI 300 pixels are 300 * 2540 / 96 = 7937.5, rounded to 7938 hundredths of a millimetre,
  // and 40 pixels are 1058. Using the screen's 192 would halve them.
  SetScreenLogPixels(192);
  Make(ES_MULTILINE);
  host_->SetClientRect({10, 20, 110, 60});
  REQRESIZE request{};
  request.rc = {0, 0, 300, 40};
  EXPECT_EQ(S_OK, host_->TxNotify(EN_REQUESTRESIZE, &request));
  RECT client = host_->GetClientRect();
  EXPECT_EQ(10, client.left);
  EXPECT_EQ(20, client.top);
  EXPECT_EQ(310, client.right);
  EXPECT_EQ(60, client.bottom);
  EXPECT_EQ(7938, host_->GetExtent().cx);
  EXPECT_EQ(1058, host_->GetExtent().cy);
  SIZEL extent{};
  host_->TxGetExtent(&extent);
  EXPECT_EQ(7938, extent.cx);
  // The engine has to hear of the new size, so the last change reported to it is checked.
  EXPECT_EQ(TXTBIT_VIEWINSETCHANGE, FakeTextServices::last->property_changes.back().first);
  // A request without its record changes nothing.
  EXPECT_EQ(S_OK, host_->TxNotify(EN_REQUESTRESIZE, nullptr));
  EXPECT_EQ(310, host_->GetClientRect().right);
  SetScreenLogPixels(0);
}

TEST_F(TxtWinHostTest, OnlyItsOwnInterfacesAreHandedOutAndTheLastReleaseDeletes) {
  Make(0);
  void* object = nullptr;
  EXPECT_EQ(S_OK, host_->QueryInterface(IID_ITextHost, &object));
  EXPECT_EQ(static_cast<ITextHost*>(host_), object);
  EXPECT_EQ(S_OK, host_->QueryInterface(IID_IUnknown, &object));
  EXPECT_EQ(E_NOINTERFACE, host_->QueryInterface(IID_ITextServices, &object));
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(E_POINTER, host_->QueryInterface(IID_ITextHost, nullptr));
  // Each successful QueryInterface added a reference to the one from Make, three in all, so the
  // first release leaves two.
  EXPECT_EQ(2u, host_->Release());
  EXPECT_EQ(1u, host_->Release());
  ASSERT_NE(nullptr, FakeTextServices::last);
  host_->Release();
  host_ = nullptr;
  // The engine went with the host.
  EXPECT_EQ(nullptr, FakeTextServices::last);
}

using Failure = FakeTextServices::Failure;

class TxtWinHostWindowTest : public test::ControlsWindowTest {
 protected:
  ui::RichEdit* AddEdit(const std::wstring& attributes = std::wstring()) {
    auto* edit = new ui::RichEdit;
    // The attributes go in before the edit is placed, so its text is already there for the engine
    // to start with.
    edit->ApplyAttributeList(attributes);
    Place(edit, {10, 10, 210, 110});
    return edit;
  }

  test::FakeTextServicesScope fake_;
};

TEST_F(TxtWinHostWindowTest, AnEngineThatCannotBeHadLeavesTheEditWithoutAHost) {
  // Creation fails at a different point in each round. The edit must then have no host, answer
  // with empty text and still take text, focus and a paint.
  for (Failure failure : {Failure::kNoObject, Failure::kNoInterface, Failure::kRefuseText}) {
    SCOPED_TRACE(static_cast<int>(failure));
    FakeTextServices::next_failure = failure;
    ui::RichEdit* edit = AddEdit(L"text=\"abc\"");
    EXPECT_EQ(nullptr, edit->GetHost());
    EXPECT_EQ(nullptr, FakeTextServices::last);
    LRESULT result = 0;
    EXPECT_EQ(S_FALSE, edit->TxSendMessage(EM_GETTEXTLENGTHEX, 0, 0, &result));
    EXPECT_EQ("", edit->GetUTF8Text());
    EXPECT_EQ(L"", edit->GetSelText());
    edit->SetUTF8Text("x");
    window_->SetFocus(edit);
    Paint();
    root_->Remove(edit);
  }
  // The setting is static, so it is cleared before an edit that should work is made.
  FakeTextServices::next_failure = Failure::kNone;
  ui::RichEdit* edit = AddEdit(L"text=\"abc\"");
  ASSERT_NE(nullptr, edit->GetHost());
  EXPECT_EQ(L"abc", FakeTextServices::last->initial_text);
}

TEST_F(TxtWinHostWindowTest, ARangeThatFitsHidesAShownBarAndLeavesOthersAlone) {
  ui::RichEdit* edit = AddEdit(L"vscrollbar=\"true\"");
  Paint();
  ui::CTxtWinHost* host = edit->GetHost();
  ui::ScrollBar* bar = edit->GetVerticalScrollBar();
  ASSERT_NE(nullptr, bar);
  int view = host->GetClientRect().bottom - host->GetClientRect().top;
  EXPECT_EQ(100, view);
  // The bar's range is what does not fit: 350 less the view of 100 is 250. That is also the
  // furthest position, so 400 below ends as 250.
  host->TxSetScrollRange(SB_VERT, 0, view + 250, TRUE);
  EXPECT_EQ(250, bar->GetScrollRange());
  bar->SetVisible(true);
  // The text rectangle gave the bar its width.
  EXPECT_EQ(200 - bar->GetFixedWidth(), host->GetClientRect().right - host->GetClientRect().left);
  host->TxSetScrollPos(SB_VERT, 400, TRUE);
  EXPECT_EQ(250, bar->GetScrollPos());

  // 40 is less than the view, so there is nothing to scroll: range and position go to 0 and the
  // bar hides.
  host->TxSetScrollRange(SB_VERT, 0, 40, TRUE);
  EXPECT_EQ(0, bar->GetScrollRange());
  EXPECT_EQ(0, bar->GetScrollPos());
  EXPECT_FALSE(bar->IsVisible());
  Paint();
  EXPECT_EQ(200, host->GetClientRect().right - host->GetClientRect().left);

  // Already hidden, and a bar the edit lacks.
  host->TxSetScrollRange(SB_VERT, 10, 20, TRUE);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(0, bar->GetScrollRange());
  host->TxSetScrollRange(SB_HORZ, 0, 5000, TRUE);
  host->TxSetScrollPos(SB_HORZ, 10, TRUE);
  host->TxEnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH);
  EXPECT_EQ(nullptr, edit->GetHorizontalScrollBar());
}

TEST_F(TxtWinHostWindowTest, DisablingBothArrowsClearsTheNamedBars) {
  ui::RichEdit* edit = AddEdit(L"vscrollbar=\"true\" hscrollbar=\"true\"");
  ui::CTxtWinHost* host = edit->GetHost();
  host->TxSetScrollRange(SB_VERT, 0, 1000, TRUE);
  host->TxSetScrollRange(SB_HORZ, 0, 1000, TRUE);
  // The flag 1 disables a single arrow, which leaves the range alone; only disabling both clears
  // it.
  host->TxEnableScrollBar(SB_VERT, 1);
  EXPECT_NE(0, edit->GetVerticalScrollBar()->GetScrollRange());
  host->TxEnableScrollBar(SB_HORZ, ESB_DISABLE_BOTH);
  EXPECT_NE(0, edit->GetVerticalScrollBar()->GetScrollRange());
  EXPECT_EQ(0, edit->GetHorizontalScrollBar()->GetScrollRange());
  host->TxEnableScrollBar(SB_BOTH, ESB_DISABLE_BOTH);
  EXPECT_EQ(0, edit->GetVerticalScrollBar()->GetScrollRange());
}

TEST_F(TxtWinHostWindowTest, CaretAndSelectionReportsReachTheEdit) {
  ui::RichEdit* edit = AddEdit();
  ui::CTxtWinHost* host = edit->GetHost();
  host->TxCreateCaret(nullptr, 2, 18);
  host->TxSetCaretPos(30, 40);
  EXPECT_EQ(30, edit->GetCaretPos().x);
  EXPECT_EQ(18, edit->GetCaretSize().cy);
  EXPECT_TRUE(edit->IsCaretVisiblePhase());
  // With text selected the caret is not drawn, so the next position report has to switch it off.
  FakeTextServices::last->selection = {0, 3};
  host->TxSetCaretPos(31, 40);
  EXPECT_FALSE(edit->IsCaretVisiblePhase());
}

}  // namespace
