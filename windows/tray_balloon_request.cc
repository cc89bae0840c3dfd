/*
 * Checks a copy-data block, copies it into a local request and converts its fixed-width fields to
 * wide strings.
 */
#include "windows/tray_balloon_request.h"

#include <cstring>

namespace {

// UTF-16 up to the first zero or the width; an unpaired surrogate becomes U+FFFD.
template <size_t N>
std::wstring TextOf(const char16_t (&field)[N]) {
  std::wstring text;
  for (size_t at = 0; at < N && field[at] != 0; ++at) {
    char32_t unit = field[at];
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // The bound comes first, so a high surrogate in the last unit does not read past the field.
    bool low_next = at + 1 < N && field[at + 1] >= 0xDC00 && field[at + 1] <= 0xDFFF;
    if (high && low_next) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, stored as one wchar_t.
      text.push_back(
          static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (field[at + 1] - 0xDC00)));
      ++at;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      text.push_back(L'\xFFFD');
    } else {
      text.push_back(static_cast<wchar_t>(unit));
    }
  }
  return text;
}

}  // namespace

std::optional<BalloonRequestFields> ReadBalloonRequest(const COPYDATASTRUCT* data) {
  // The exact size is required before the copy below reads that many bytes.
  if (!data || data->dwData != 0 || data->cbData != sizeof(TrayBalloonRequest) || !data->lpData)
    return std::nullopt;
  // The block may be unaligned.
  TrayBalloonRequest request;
  std::memcpy(&request, data->lpData, sizeof(request));
  BalloonRequestFields fields;
  fields.title = TextOf(request.title);
  fields.text = TextOf(request.text);
  fields.sound = TextOf(request.sound);
  fields.flash_window = reinterpret_cast<HWND>(request.flash_window);
  return fields;
}
