// The process's clipboard without a display: one opener at a time, text in both formats with
// conversion, blocks without a terminator, and nothing handed out after closing.

#include "platform/win32/clipboard_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace {

// Copies exactly `bytes` bytes and adds no terminator, so a test can also build unterminated text.
// The returned block belongs to the caller until SetClipboardData accepts it.
HGLOBAL Block(const void* data, size_t bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), data, bytes);
  GlobalUnlock(block);
  return block;
}

// The extra character is the terminator that c_str() supplies: L"unowned" is copied as eight
// wchar_t, not seven.
HGLOBAL WideBlock(const std::wstring& text) {
  return Block(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

HGLOBAL NarrowBlock(const std::string& text) {
  return Block(text.c_str(), text.size() + 1);
}

// Reads up to the first terminator, so the block must have one. A null handle becomes a marker
// text, which makes a failed GetClipboardData show as a plain mismatch instead of a null
// dereference.
std::wstring WideOf(HANDLE block) {
  if (!block)
    return L"<none>";
  std::wstring text(static_cast<const wchar_t*>(GlobalLock(block)));
  GlobalUnlock(block);
  return text;
}

std::string NarrowOf(HANDLE block) {
  if (!block)
    return "<none>";
  std::string text(static_cast<const char*>(GlobalLock(block)));
  GlobalUnlock(block);
  return text;
}

// The async policy forces a real second thread, and get() waits for it, so the attempt is over on
// return. A successful open is closed again on that same thread, since another thread could not
// close it.
bool OpenOnAnotherThread() {
  return std::async(std::launch::async,
                    [] {
                      BOOL opened = OpenClipboard(nullptr);
                      if (opened)
                        CloseClipboard();
                      return opened != FALSE;
                    })
      .get();
}

class ClipboardTest : public testing::Test {
 protected:
  // Some tests end with the clipboard open, by design or through a failed ASSERT. Closing here
  // keeps that from reaching the next test; the result is ignored because it is usually closed
  // already.
  void TearDown() override { CloseClipboard(); }

  // Empties the clipboard, puts `block` on it in `format` and closes it.
  static void Put(UINT format, HGLOBAL block) {
    // A failed ASSERT in this helper returns from Put only; the calling test goes on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // An accepted block passes to the clipboard, so nothing here frees it.
    EXPECT_NE(SetClipboardData(format, block), nullptr);
    ASSERT_TRUE(CloseClipboard());
  }
};

TEST_F(ClipboardTest, OnlyOneThreadHasItOpenAndOnlyTheOpenerChangesIt) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Opens are not counted: after two of them, the single close below lets another thread in.
  EXPECT_TRUE(OpenClipboard(nullptr));  // again on the same thread
  EXPECT_FALSE(OpenOnAnotherThread());
  EXPECT_FALSE(std::async(std::launch::async, [] { return EmptyClipboard() != FALSE; }).get());
  EXPECT_FALSE(std::async(std::launch::async, [] { return CloseClipboard() != FALSE; }).get());
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(OpenOnAnotherThread());
  EXPECT_FALSE(CloseClipboard());  // not open
  EXPECT_FALSE(EmptyClipboard());
  HGLOBAL block = WideBlock(L"unowned");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  // A refused block still belongs to the test, which has to free it.
  GlobalFree(block);
}

TEST_F(ClipboardTest, TextSetInOneFormatIsReadInBoth) {
  struct Case {
    UINT format;
    HGLOBAL block;
  };
  // The characters take 1, 2, 3 and 4 bytes in UTF-8, so each length passes through the conversion
  // in both directions.
  const std::wstring wide = L"caf\u00e9 \u65e5\u672c \U0001F600";
  const std::string narrow = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  // Both blocks are allocated before the first round. Put empties the clipboard each time, so the
  // second round cannot read the first round's text.
  for (const Case& put :
       {Case{CF_UNICODETEXT, WideBlock(wide)}, Case{CF_TEXT, NarrowBlock(narrow)}}) {
    SCOPED_TRACE(put.format);
    Put(put.format, put.block);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(2));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(WideOf(GetClipboardData(CF_UNICODETEXT)), wide);
    EXPECT_EQ(NarrowOf(GetClipboardData(CF_TEXT)), narrow);
    EXPECT_EQ(GetClipboardData(2), nullptr);
    ASSERT_TRUE(CloseClipboard());
  }
}

TEST_F(ClipboardTest, EmptyingLeavesNoTextAndAnUnknownFormatIsRefused) {
  Put(CF_TEXT, NarrowBlock("before"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL bitmap = NarrowBlock("not text");
  EXPECT_EQ(SetClipboardData(2, bitmap), nullptr);
  GlobalFree(bitmap);
  // Neither the refused format nor the null handle replaces the text already there, as the next
  // read shows.
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_EQ(NarrowOf(GetClipboardData(CF_TEXT)), "before");
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

TEST_F(ClipboardTest, ABlockWithoutATerminatorEndsWithTheBlock) {
  const char narrow[] = {'a', 'b', 'c'};
  // Three bytes and no terminator: the conversion has to take its length from the block.
  Put(CF_TEXT, Block(narrow, sizeof(narrow)));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(WideOf(GetClipboardData(CF_UNICODETEXT)), L"abc");
  ASSERT_TRUE(CloseClipboard());
  // A wide block whose size is no whole number of characters: the part character is dropped.
  const wchar_t wide[] = {L'x', L'y', L'z'};
  // With a four-byte wchar_t this is 9 bytes: x, y and one byte of z.
  HGLOBAL ragged = GlobalAlloc(GMEM_MOVEABLE, sizeof(wchar_t) * 2 + 1);
  std::memcpy(GlobalLock(ragged), wide, sizeof(wchar_t) * 2 + 1);
  GlobalUnlock(ragged);
  Put(CF_UNICODETEXT, ragged);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(NarrowOf(GetClipboardData(CF_TEXT)), "xy");
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, NothingIsHandedOutWhileClosed) {
  Put(CF_TEXT, NarrowBlock("kept"));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // asking needs no opening
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The clipboard stays open here and is closed by TearDown.
  EXPECT_EQ(NarrowOf(GetClipboardData(CF_TEXT)), "kept");
}

}  // namespace
