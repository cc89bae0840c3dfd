// The clipboard as other programs on the display see it: a second connection in the test plays
// the other program, converting the launcher's CLIPBOARD or owning it (answering from a thread).
// The selection is the display's own, so these tests run alone.

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/clipboard_api.h"
#include "platform/win32/process_api.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/x11_selection_reader.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The longest text the reader accepts, in bytes. The tests use it on both sides of the limit:
// exactly this many bytes are read, one more gives no text.
constexpr size_t kCap = X11SelectionReader::kMaxTextBytes;

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// The launcher's side: handles what its queue holds, reading the display.
void PumpLauncher() {
  MSG message;
  // Empties the queue before waiting, so one call handles what is there and then sleeps for at
  // most 20 ms. Input that ends the wait is handled by the next call, which is why callers pump in
  // a loop.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&message);
  MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// Puts text on the clipboard in the order Win32 demands: open, empty, set, close. Emptying makes
// the launcher the owner. A failed ASSERT leaves this helper but not the calling test.
void SetLauncherText(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  // The block needs room for the terminator, since CF_UNICODETEXT carries no length. A movable
  // block has to be locked to get a pointer and unlocked before it is handed over.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  wcscpy(static_cast<wchar_t*>(GlobalLock(block)), text.c_str());
  GlobalUnlock(block);
  // Once this succeeds the clipboard owns the block, so it is not freed here.
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  ASSERT_TRUE(CloseClipboard());
}

// Returns nullopt both when the clipboard can't be opened and when it has no text; an empty text
// is a value of its own.
std::optional<std::wstring> LauncherText() {
  if (!OpenClipboard(nullptr))
    return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    // The characters are copied while the block is locked and the clipboard is open. The block
    // belongs to the clipboard, so its pointer must not be kept beyond that, and it is not freed
    // here.
    text = static_cast<const wchar_t*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

// An X client needs a window to own a selection or to ask for one. This one is never mapped, so
// nothing appears on the screen. Property changes are selected because they drive transfers in
// pieces.
Window MakeWindow(Display* display) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  return window;
}

// Another program that owns CLIPBOARD and answers from its own thread: the whole text at once,
// or in pieces of `piece` bytes (INCR); UTF8_STRING is refused when `utf8` is false and STRING
// then carries the same bytes.
class PeerOwner {
 public:
  struct Answer {
    std::string bytes;
    size_t piece = 0;
    bool utf8 = true;
  };

  // The order matters. XSync returns after the server has handled the ownership request, so the
  // test can read the clipboard as soon as the constructor is done. The thread starts last because
  // it uses the same connection, and from then on the test thread leaves that connection alone.
  explicit PeerOwner(Answer answer) : answer_(std::move(answer)) {
    display_ = XOpenDisplay(nullptr);
    window_ = MakeWindow(display_);
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
    XSync(display_, False);
    thread_ = std::thread([this] { Serve(); });
  }

  // The thread must have ended before its connection is closed. Closing it also destroys the
  // window, which leaves CLIPBOARD without an owner.
  ~PeerOwner() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(display_);
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      // The timeout lets the loop look at stop_ at least every 20 ms while the display is quiet,
      // so the destructor's join doesn't hang.
      poll(&connection, 1, 20);
      // Xlib may have moved several events from the socket into its own queue, where poll no
      // longer sees them. They are all handled before the next wait.
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        // A deleted property is the requestor's sign that it has taken a piece and is ready for
        // the next.
        if (event.type == SelectionRequest)
          Reply(event.xselectionrequest);
        else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
          NextPiece(event.xproperty);
      }
    }
  }

  void Reply(const XSelectionRequestEvent& request) {
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    // Exactly one target is answered: UTF8_STRING or STRING, depending on utf8. All others are
    // refused, TARGETS included.
    bool wanted = request.target == (answer_.utf8 ? utf8 : XA_STRING);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    // None as the property is how a refusal is told; the notification itself is still sent, so the
    // requestor needn't wait for a timeout.
    reply.xselection.property = wanted ? request.property : None;
    if (wanted && answer_.piece == 0) {
      XChangeProperty(display_, request.requestor, request.property, request.target, 8,
                      PropModeReplace, Bytes(0), static_cast<int>(answer_.bytes.size()));
    } else if (wanted) {
      // Deletions on the requestor's window are reported to this connection only after it has
      // selected them. This comes before the INCR property is written, or a quick requestor could
      // delete it unseen and the transfer would stall.
      XSelectInput(display_, request.requestor, PropertyChangeMask);
      // Xlib takes data of format 32 as an array of long, even where long has 64 bits, so the size
      // must not be held in an int.
      long size = static_cast<long>(answer_.bytes.size());
      XChangeProperty(display_, request.requestor, request.property,
                      XInternAtom(display_, "INCR", False), 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&size), 1);
      sending_ = {request.requestor, request.property, request.target, 0, true};
    }
    // Sent after the property is in place, because the requestor may read it as soon as it gets
    // this event.
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }

  // The requestor took the last piece: the next follows, an empty one last.
  void NextPiece(const XPropertyEvent& event) {
    // Filters out deletions that belong to no running transfer, such as the one after a text sent
    // whole.
    if (!sending_.active || event.window != sending_.requestor || event.atom != sending_.property)
      return;
    // A text of 15 bytes in pieces of 6 goes out as 6, 6 and 3 bytes. The next deletion finds
    // nothing left and writes a piece of length 0, which marks the end.
    size_t left = answer_.bytes.size() - sending_.sent;
    size_t length = std::min(left, answer_.piece);
    XChangeProperty(display_, sending_.requestor, sending_.property, sending_.target, 8,
                    PropModeReplace, Bytes(sending_.sent), static_cast<int>(length));
    sending_.sent += length;
    // The empty piece ends the transfer here too, so its own deletion starts nothing more.
    sending_.active = length > 0;
    XFlush(display_);
  }

  // An offset equal to the size is allowed: it gives the end pointer, which goes with a length of
  // 0 in the last piece.
  const unsigned char* Bytes(size_t offset) const {
    return reinterpret_cast<const unsigned char*>(answer_.bytes.data()) + offset;
  }

  // The state of one transfer in pieces, kept between events. There is a single one, so a second
  // INCR request would replace the first.
  struct Sending {
    Window requestor = 0;
    Atom property = 0;
    Atom target = 0;
    size_t sent = 0;
    bool active = false;
  };

  Answer answer_;
  Display* display_ = nullptr;
  Window window_ = 0;
  Sending sending_;
  // Written by the test's thread and read by the serving one, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The result of one conversion. A refusal has answered set and property None; no reply at all
// leaves answered false. The type is the one found on the property, with bytes filled for format 8
// and atoms for format 32.
struct Converted {
  bool answered = false;
  Atom property = None;
  Atom type = None;
  std::string bytes;
  std::vector<Atom> atoms;
};

class ClipboardDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    peer_ = XOpenDisplay(nullptr);
    // Skipping returns from SetUp, but TearDown still runs, so it tests each member before
    // releasing it.
    if (!peer_ || !DisplayAvailable())
      GTEST_SKIP() << "no display";
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = Procedure;
    window_class.lpszClassName = L"ClipboardDisplayTest";
    RegisterClassExW(&window_class);
    // The launcher's windows on the display: its back end then reads the display.
    window_ = CreateWindowExW(0, L"ClipboardDisplayTest", L"clipboard", WS_POPUP, 10, 10, 50, 50,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    peer_window_ = MakeWindow(peer_);
    XSync(peer_, False);
  }

  void TearDown() override {
    if (window_)
      DestroyWindow(window_);
    if (peer_)
      XCloseDisplay(peer_);
  }

  // Creates the atom if it doesn't exist yet. Atoms are shared by the whole display, so the
  // numbers match those the launcher uses on its own connection.
  Atom PeerAtom(const char* name) { return XInternAtom(peer_, name, False); }

  // The other program converts CLIPBOARD to `target` into `property` of `requestor` while the
  // launcher handles its queue.
  Converted PeerConvert(const char* target,
                        const char* property = "PEER_PROPERTY",
                        Window requestor = 0) {
    if (!requestor)
      requestor = peer_window_;
    XConvertSelection(peer_, PeerAtom("CLIPBOARD"), PeerAtom(target),
                      property ? PeerAtom(property) : None, requestor, CurrentTime);
    // Sends the request out before the loop, so the launcher's first pump can already find it.
    XFlush(peer_);
    Converted converted;
    XEvent event;
    // One thread plays both sides, so it must alternate: let the launcher work, then look for the
    // reply without blocking. With waits of at most 20 ms, 200 rounds spend up to about 4 seconds
    // waiting before giving up.
    for (int round = 0; round < 200 && !converted.answered; ++round) {
      PumpLauncher();
      converted.answered = XCheckTypedWindowEvent(peer_, requestor, SelectionNotify, &event);
    }
    if (!converted.answered)
      return converted;
    converted.property = event.xselection.property;
    if (converted.property != None)
      ReadProperty(requestor, converted.property, &converted);
    return converted;
  }

  void ReadProperty(Window window, Atom property, Converted* converted) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts units of 4 bytes, so up to 4 MiB are read. True deletes the property once
    // it has been read to its end, which leaves the name free for the next conversion.
    XGetWindowProperty(peer_, window, property, 0, 1 << 20, True, AnyPropertyType, &converted->type,
                       &format, &items, &after, &data);
    if (format == 8)
      converted->bytes.assign(reinterpret_cast<char*>(data), items);
    // Items of format 32 arrive as values the size of a long, which is also the size of Atom, so
    // they can be copied as atoms directly.
    if (format == 32)
      converted->atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + items);
    if (data)
      XFree(data);
  }

  HWND window_ = nullptr;
  Display* peer_ = nullptr;
  Window peer_window_ = 0;
};

// The two characters outside ASCII tell the encodings apart. In UTF-8 they take two and three
// bytes; STRING is Latin-1, where the first is the single byte E9 and the second doesn't exist and
// becomes a question mark.
TEST_F(ClipboardDisplayTest, TheLaunchersTextIsServedInEachTextTarget) {
  SetLauncherText(L"caf\u00e9 \u65e5");
  Converted targets = PeerConvert("TARGETS");
  ASSERT_TRUE(targets.answered);
  EXPECT_EQ(targets.type, XA_ATOM);
  for (const char* name : {"TARGETS", "UTF8_STRING", "TEXT", "STRING"})
    EXPECT_NE(std::find(targets.atoms.begin(), targets.atoms.end(), PeerAtom(name)),
              targets.atoms.end())
        << name;
  // The type can differ from the target: TEXT leaves the encoding to the owner, which answers with
  // UTF8_STRING.
  struct Case {
    const char* target;
    const char* type;
    std::string bytes;
  };
  const std::string utf8 = "caf\xC3\xA9 \xE6\x97\xA5";
  for (const Case& want :
       {Case{"UTF8_STRING", "UTF8_STRING", utf8}, Case{"TEXT", "UTF8_STRING", utf8},
        Case{"STRING", "STRING", "caf\xE9 ?"}}) {
    SCOPED_TRACE(want.target);
    Converted converted = PeerConvert(want.target);
    ASSERT_TRUE(converted.answered);
    EXPECT_EQ(converted.property, PeerAtom("PEER_PROPERTY"));
    EXPECT_EQ(converted.type, PeerAtom(want.type));
    EXPECT_EQ(converted.bytes, want.bytes);
  }
  // An obsolete client that names no property gets the target's name as property.
  Converted obsolete = PeerConvert("UTF8_STRING", nullptr);
  ASSERT_TRUE(obsolete.answered);
  EXPECT_EQ(obsolete.property, PeerAtom("UTF8_STRING"));
  EXPECT_EQ(obsolete.bytes, utf8);
  // An unknown target must still be answered, with None as the property, so that the other program
  // isn't left waiting.
  Converted refused = PeerConvert("image/png");
  ASSERT_TRUE(refused.answered);
  EXPECT_EQ(refused.property, static_cast<Atom>(None));
  EXPECT_EQ(LauncherText(), L"caf\u00e9 \u65e5");  // its own text, not asked of the display
}

TEST_F(ClipboardDisplayTest, TextBeyondOneRequestIsRefusedNotCut) {
  long units = XExtendedMaxRequestSize(peer_);
  // Both limits count units of 4 bytes. The extended one is 0 when the server lacks large
  // requests, and then the basic limit holds. Each x is one byte in UTF-8, so most + 1 characters
  // can't fit into one request.
  size_t most = static_cast<size_t>(units > 0 ? units : XMaxRequestSize(peer_)) * 4;
  SetLauncherText(std::wstring(most + 1, L'x'));
  Converted converted = PeerConvert("UTF8_STRING");
  ASSERT_TRUE(converted.answered);
  EXPECT_EQ(converted.property, static_cast<Atom>(None));
  EXPECT_TRUE(PeerConvert("TARGETS").answered);
}

TEST_F(ClipboardDisplayTest, ARequestorThatVanishesDoesNotStopTheServing) {
  SetLauncherText(L"still here");
  Window gone = MakeWindow(peer_);
  XConvertSelection(peer_, PeerAtom("CLIPBOARD"), PeerAtom("UTF8_STRING"), PeerAtom("LOST"), gone,
                    CurrentTime);
  // The window is destroyed before the launcher has pumped, and XSync makes sure the server has
  // done it. The launcher's answer then hits a window that no longer exists, an X error that would
  // end the process under Xlib's default handler.
  XDestroyWindow(peer_, gone);
  XSync(peer_, False);
  for (int round = 0; round < 5; ++round)
    PumpLauncher();
  Converted converted = PeerConvert("UTF8_STRING");
  ASSERT_TRUE(converted.answered);
  EXPECT_EQ(converted.bytes, "still here");
}

TEST_F(ClipboardDisplayTest, AnotherOwnersTextIsReadAndMadeValid) {
  struct Case {
    std::string bytes;
    size_t piece;  // 0: all at once
    bool utf8;     // false: only STRING is answered
    std::optional<std::wstring> text;
  };
  const std::string big(kCap, 'x');
  // FF can't occur in UTF-8 and C3 lacks its second byte, so each becomes one U+FFFD and the rest
  // survives. The last two cases are one byte over the limit, once whole and once in pieces, and
  // must give no text instead of a shortened one.
  const std::vector<Case> cases = {
      {"from the peer \xE2\x9C\x93", 0, true, L"from the peer \u2713"},
      {"bad \xFF\xC3 end", 0, true, L"bad \uFFFD\uFFFD end"},
      {"caf\xE9", 0, false, L"caf\u00e9"},
      {"in three pieces", 6, true, L"in three pieces"},
      {big, 0, true, std::wstring(kCap, L'x')},
      {big + "y", 0, true, std::nullopt},
      {big + "y", 64 * 1024, true, std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.bytes.substr(0, 20) + " piece " + std::to_string(test.piece));
    // A new owner for each case; it is destroyed at the end of the round, so the next one starts
    // with a clipboard nobody owns.
    PeerOwner owner({test.bytes, test.piece, test.utf8});
    // Holds for the oversized texts too: the size comes to light only when the text is read.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    std::optional<std::wstring> text = LauncherText();
    // Compared whole, not printed: some are a million characters long.
    EXPECT_TRUE(text == test.text) << (text ? text->size() : 0) << " characters";
  }
}

// The UI thread reads the display meanwhile and must hand the answer on, not swallow it.
TEST_F(ClipboardDisplayTest, AnotherThreadReadsWhileTheUiThreadPumps) {
  PeerOwner owner({"for the worker", 5, true});
  // Not atomic, because the worker alone writes it and this thread reads it after the join.
  std::optional<std::wstring> text;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    text = LauncherText();
    done = true;
  });
  for (int round = 0; round < 200 && !done; ++round)
    PumpLauncher();
  worker.join();
  EXPECT_EQ(text, L"for the worker");
}

TEST_F(ClipboardDisplayTest, AnOwnerThatNeverAnswersGivesNoText) {
  // The test's own connection owns the selection, but nothing answers the request that arrives
  // there. LauncherText must therefore give up by itself.
  XSetSelectionOwner(peer_, PeerAtom("CLIPBOARD"), peer_window_, CurrentTime);
  XSync(peer_, False);
  EXPECT_EQ(LauncherText(), std::nullopt);
  // The launcher is not left waiting: it takes the clipboard back and serves it.
  SetLauncherText(L"after");
  // The unanswered events still sit in the peer's queue. PeerConvert is not disturbed, since it
  // picks out SelectionNotify alone.
  Converted converted = PeerConvert("UTF8_STRING");
  ASSERT_TRUE(converted.answered);
  EXPECT_EQ(converted.bytes, "after");
}

TEST_F(ClipboardDisplayTest, TheLaunchersTextIsStaleOnceAnotherOwnerTakesOver) {
  SetLauncherText(L"ours");
  {
    // The inner block bounds the life of the other owner: its constructor takes the clipboard from
    // the launcher, and its destructor closes the connection, after which there is no owner at
    // all.
    PeerOwner owner({"theirs", 0, true});
    for (int round = 0; round < 5; ++round)
      PumpLauncher();  // the SelectionClear
    EXPECT_EQ(LauncherText(), L"theirs");
  }
  // The other owner is gone; nobody owns the clipboard and the old text does not come back.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(LauncherText(), std::nullopt);
}

}  // namespace
