// WM_COPYDATA from another client of the display: the block, a property of the sender's window,
// reaches the window procedure only when the property is of the block's type and holds exactly
// the announced size; the property is taken away once read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/copy_data_api.h"
#include "platform/win32/process_api.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/top_level_window_api.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace {

struct Block {
  HWND sender;
  ULONG_PTR tag;
  std::string bytes;
};

std::vector<Block>& Received() {
  static std::vector<Block> received;
  return received;
}

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COPYDATA)
    return DefWindowProcW(window, message, wparam, lparam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  Received().push_back({reinterpret_cast<HWND>(wparam), data->dwData,
                        std::string(static_cast<const char*>(data->lpData), data->cbData)});
  return TRUE;
}

// Another client: it writes the property and announces it as the platform's senders do.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {
    if (display_)
      window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  }
  ~OtherClient() {
    if (display_)
      XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }
  // Whether the property of the block sent as number `index` is still on the window.
  bool Holds(int index) {
    std::string name = "_ZOR_COPYDATA_TEST_" + std::to_string(index);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, window_, XInternAtom(display_, name.c_str(), False), 0, 16, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    if (data)
      XFree(data);
    return type != 0;
  }
  HWND window() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window_)); }

  // `stored` is what the property holds after the 8-byte tag; `type` names the property's type.
  void Send(HWND to,
            uint64_t tag,
            const std::string& stored,
            unsigned long announced,
            const char* type = "_ZOR_COPYDATA",
            bool write = true) {
    // A property per block, as blocks sent together are read later.
    std::string name = "_ZOR_COPYDATA_TEST_" + std::to_string(sent_++);
    Atom property = XInternAtom(display_, name.c_str(), False);
    std::string bytes(8, '\0');
    for (int at = 0; at < 8; ++at)
      bytes[at] = static_cast<char>(tag >> (8 * at));
    bytes += stored;
    if (write)
      XChangeProperty(display_, window_, property, XInternAtom(display_, type, False), 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(reinterpret_cast<uintptr_t>(to));
    event.xclient.message_type = XInternAtom(display_, "_ZOR_WINDOW_MESSAGE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = WM_COPYDATA;
    event.xclient.data.l[1] = static_cast<long>(window_);
    event.xclient.data.l[3] = static_cast<long>(property);
    event.xclient.data.l[4] = static_cast<long>(announced);
    XSendEvent(display_, event.xclient.window, False, NoEventMask, &event);
    XSync(display_, False);
  }

 private:
  Display* display_;
  Window window_ = 0;
  int sent_ = 0;
};

TEST(TrayCopyDataTest, OnlyABlockOfExactlyTheAnnouncedSizeArrives) {
  if (!GetDesktopWindow())
    GTEST_SKIP() << "no display";
  std::wstring class_name = L"CopyDataTestClass" + std::to_wstring(GetCurrentProcessId());
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = Procedure;
  window_class.lpszClassName = class_name.c_str();
  RegisterClassExW(&window_class);
  HWND receiver = CreateWindowExW(0, class_name.c_str(), L"receiver", 0, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(receiver, nullptr);
  OtherClient other;
  ASSERT_TRUE(other.ok());

  other.Send(receiver, 0, "abcd", 5);                      // holds less than announced
  other.Send(receiver, 0, "abcd", 3);                      // holds more
  other.Send(receiver, 0, "abcd", 4, "STRING");            // of another type
  other.Send(receiver, 0, "", 4, "_ZOR_COPYDATA", false);  // no property
  other.Send(receiver, 0, "abcd", kMaxCopyDataBytes + 1);  // too large to be asked for
  other.Send(receiver, 7, "good", 4);
  for (int round = 0; round < 100 && Received().empty(); ++round) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
  }
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_EQ(Received()[0].sender, other.window());
  EXPECT_EQ(Received()[0].tag, 7u);
  EXPECT_EQ(Received()[0].bytes, "good");
  EXPECT_FALSE(other.Holds(5));
  DestroyWindow(receiver);
}

}  // namespace
