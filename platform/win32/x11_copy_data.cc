/*
 * Carries WM_COPYDATA between programs over the display. The sender leaves tag and data in a
 * property on its own window, then sends the target a client message naming that property and the
 * data's size. The receiver checks and reads the block in X11TakeCopyData, and DeliverCopyData
 * afterwards hands it to the window procedure.
 */
#include "platform/win32/x11_copy_data.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>

#include "platform/win32/top_level_back_end.h"
#include "platform/win32/x11_display_access.h"
#include "platform/win32/x11_message_atom.h"

namespace {

constexpr char kDataType[] = "_ZOR_COPYDATA";
// A few properties in turn, so that a block not yet read is not overwritten by the next one.
constexpr unsigned kPropertyCount = 8;
constexpr size_t kTagBytes = sizeof(uint64_t);

Window XId(HWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

// Names end in 0 to 7 in turn, so the ninth send reuses the first.
std::string NextPropertyName() {
  static std::atomic<unsigned> next{0};
  return "_ZOR_COPYDATA_" + std::to_string(next++ % kPropertyCount);
}

// The tag (little-endian, 8 bytes) and the block.
std::vector<uint8_t> Encode(const COPYDATASTRUCT& data) {
  // A tag of 0x0102 with 3 bytes of data gives 11 bytes: 02 01, six zeros, then the data.
  std::vector<uint8_t> bytes(kTagBytes + data.cbData);
  uint64_t tag = data.dwData;
  for (size_t at = 0; at < kTagBytes; ++at)
    bytes[at] = static_cast<uint8_t>(tag >> (8 * at));
  if (data.cbData)
    std::memcpy(bytes.data() + kTagBytes, data.lpData, data.cbData);
  return bytes;
}

bool ReadBlock(X11DisplayAccess& access,
               Window sender,
               Atom property,
               unsigned long announced,
               std::vector<uint8_t>* bytes) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in 4-byte units, rounded up: 13 bytes would need (13 + 3) / 4 = 4.
  long longs = static_cast<long>((kTagBytes + kMaxCopyDataBytes + 3) / 4);
  int status =
      XGetWindowProperty(access.display, sender, property, 0, longs, True,
                         access.connection.Atom(kDataType), &type, &format, &count, &after, &data);
  // The count must match the announced size, so a block overwritten by one of another length is
  // refused.
  bool fits = status == Success && data && format == 8 &&
              type == access.connection.Atom(kDataType) && after == 0 &&
              count == kTagBytes + announced;
  if (fits)
    bytes->assign(data, data + count);
  if (data)
    XFree(data);
  access.connection.TakeError();
  return fits;
}

}  // namespace

bool SendCopyDataToDisplayWindow(HWND target, HWND sender, const COPYDATASTRUCT& data) {
  if (!IsDisplayHandle(target) || !IsDisplayHandle(sender) || data.cbData > kMaxCopyDataBytes ||
      (data.cbData && !data.lpData))
    return false;
  std::vector<uint8_t> bytes = Encode(data);
  X11DisplayAccess access;
  if (!access.display)
    return false;
  // Written before the message is sent; the server handles one client's requests in order, so the
  // block is there when the target hears of it.
  Atom property = access.connection.Atom(NextPropertyName());
  XChangeProperty(access.display, XId(sender), property, access.connection.Atom(kDataType), 8,
                  PropModeReplace, bytes.data(), static_cast<int>(bytes.size()));
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = XId(target);
  event.xclient.message_type = access.connection.Atom(kMessageAtom);
  event.xclient.format = 32;
  uint64_t from = reinterpret_cast<uint64_t>(sender);
  long* slots = event.xclient.data.l;
  slots[0] = WM_COPYDATA;
  // A format 32 slot carries 32 bits even where long has 64, so the handle travels as two halves.
  slots[1] = static_cast<long>(from & 0xFFFFFFFFu);
  slots[2] = static_cast<long>(from >> 32);
  slots[3] = static_cast<long>(property);
  slots[4] = static_cast<long>(data.cbData);
  XSendEvent(access.display, XId(target), False, NoEventMask, &event);
  return !access.connection.TakeError();
}

bool X11TakeCopyData(X11DisplayAccess& access,
                     const XEvent& event,
                     ArrivedCopyData* data,
                     bool* arrived) {
  *arrived = false;
  const XClientMessageEvent& message = event.xclient;
  if (event.type != ClientMessage || message.format != 32 ||
      message.message_type != access.connection.Atom(kMessageAtom) ||
      static_cast<UINT>(message.data.l[0]) != WM_COPYDATA)
    return false;
  // Xlib sign-extends the slots into long; without the mask, a low half of 0x80000001 would spoil
  // the upper one.
  auto half = [&](int index) { return static_cast<uint64_t>(message.data.l[index]) & 0xFFFFFFFFu; };
  uint64_t sender = half(1) | (half(2) << 32);
  unsigned long announced = static_cast<unsigned long>(half(4));
  // An X window id fits in 32 bits. From here on the event counts as consumed even when it is
  // rejected, and *arrived stays false.
  if (sender == 0 || (sender >> 32) != 0 || announced > kMaxCopyDataBytes)
    return true;
  std::vector<uint8_t> bytes;
  if (!ReadBlock(access, static_cast<Window>(sender), static_cast<Atom>(half(3)), announced,
                 &bytes))
    return true;
  data->target = reinterpret_cast<HWND>(static_cast<uintptr_t>(message.window));
  data->sender = reinterpret_cast<HWND>(static_cast<uintptr_t>(sender));
  data->tag = 0;
  for (size_t at = 0; at < kTagBytes; ++at)
    data->tag |= static_cast<uint64_t>(bytes[at]) << (8 * at);
  bytes.erase(bytes.begin(), bytes.begin() + kTagBytes);
  data->bytes = std::move(bytes);
  *arrived = true;
  return true;
}

// The block points into data.bytes, which stays valid because SendMessageW returns only after the
// handler has. A handler that reaches X11BackEnd opens its own display access, so the caller must
// hold none here.
void DeliverCopyData(ArrivedCopyData& data) {
  COPYDATASTRUCT block{data.tag, static_cast<DWORD>(data.bytes.size()),
                       data.bytes.empty() ? nullptr : data.bytes.data()};
  SendMessageW(data.target, WM_COPYDATA, reinterpret_cast<WPARAM>(data.sender),
               reinterpret_cast<LPARAM>(&block));
}
