/*
 * Checks icons loaded from PNG resources: their pixels at several sizes, sharing and destruction,
 * the errors for bad input, and the icons a window holds. A test encodes a small picture, Register
 * puts it in the resource table under kIconId, and Load asks LoadImageW for it at a size.
 * GetIconPixels then gives back the ARGB values to compare. The table is process-wide state, so it
 * is cleared when a test object goes away.
 */
#include "platform/win32/icon_api.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/win32/error_codes.h"
#include "platform/win32/resource_table.h"
#include "tests/platform/headless_window_fixture.h"
#include "tests/platform/png_bytes.h"

namespace {

constexpr UINT kIconId = 107;
// Colours are ARGB with alpha in the top byte, so the half green has alpha 128.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kHalfGreen = 0x8000FF00;

// A 4 by 4 picture of four 2 by 2 quarters: red, blue, half-transparent green, see-through.
std::vector<uint32_t> Quarters() {
  std::vector<uint32_t> argb(16);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint32_t colours[] = {kRed, kBlue, kHalfGreen, 0x00FFFFFF};
      // Halving the coordinates gives the quarter: x 3, y 1 picks entry 1, blue, and x 0, y 2
      // picks entry 2, half green.
      argb[y * 4 + x] = colours[(y / 2) * 2 + x / 2];
    }
  }
  return argb;
}

class IconApiTest : public test::HeadlessWindowTest {
 protected:
  // A destructor's body runs before the members are destroyed, so the table is emptied while
  // bytes_ still holds the data it was given.
  ~IconApiTest() override { ClearResourceBlobsForTesting(); }

  // The fixture owns a copy at a stable address, so callers may pass a temporary. A second call
  // frees the former copy, so clear the table first.
  void Register(const std::vector<BYTE>& bytes) {
    bytes_ = std::make_unique<std::vector<BYTE>>(bytes);
    RegisterResourceBlob(kIconId, L"ICON", bytes_->data(), static_cast<DWORD>(bytes_->size()));
  }
  static HICON Load(int cx, int cy, UINT flags = LR_SHARED) {
    return static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, cx, cy, flags));
  }

  std::unique_ptr<std::vector<BYTE>> bytes_;
};

TEST_F(IconApiTest, AnIconIsItsPictureScaledToTheSizeAsked) {
  Register(test::EncodePng(4, 4, Quarters()));
  // At half size each 2 by 2 quarter becomes exactly one pixel.
  HICON half = Load(2, 2);
  ASSERT_NE(half, nullptr);
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  ASSERT_TRUE(GetIconPixels(half, &width, &height, &argb));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  // The see-through quarter lends the mean no colour, and the half-green one keeps its alpha.
  EXPECT_EQ(argb, (std::vector<uint32_t>{kRed, kBlue, kHalfGreen, 0}));

  // The alpha is (255 + 255 + 128 + 0) / 4 = 159.5, rounded to 0xA0. The colours round to 102 and
  // 51, which are 0x66 and 0x33.
  HICON single = Load(1, 1);
  ASSERT_TRUE(GetIconPixels(single, &width, &height, &argb));
  // Alpha is the plain mean; each colour the alpha-weighted mean, so white that cannot be seen
  // lends none: red and blue 255 * 255 / 638, green 255 * 128 / 638.
  EXPECT_EQ(argb, std::vector<uint32_t>{0xA0663366});

  // A size of zero without LR_DEFAULTSIZE asks for the picture's own size.
  HICON natural = Load(0, 0);
  ASSERT_TRUE(GetIconPixels(natural, &width, &height, &argb));
  EXPECT_EQ(width, 4);
  std::vector<uint32_t> expected = Quarters();
  for (uint32_t& pixel : expected)
    pixel = pixel >> 24 ? pixel : 0;  // nothing of a see-through pixel but its alpha is kept
  EXPECT_EQ(argb, expected);
}

TEST_F(IconApiTest, SharedIconsAreOnePerSizeAndNeverFreed) {
  Register(test::EncodePng(4, 4, Quarters()));
  HICON first = Load(2, 2);
  EXPECT_EQ(Load(2, 2), first);
  EXPECT_NE(Load(1, 1), first);
  // A shared icon belongs to the system, so destroying it is refused.
  EXPECT_FALSE(DestroyIcon(first));

  // Without LR_SHARED the same picture at the same size gives a separate icon that the caller must
  // destroy.
  HICON own = Load(2, 2, LR_DEFAULTCOLOR);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, first);
  EXPECT_TRUE(DestroyIcon(own));
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  // The handle is dead once destroyed: neither its pixels nor a second destruction can be had.
  EXPECT_FALSE(GetIconPixels(own, &width, &height, &argb));
  EXPECT_FALSE(DestroyIcon(own));
}

TEST_F(IconApiTest, WhatIsNoIconGivesNone) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    UINT type;
    int size;
    DWORD error;
  };
  std::vector<BYTE> good = test::EncodePng(4, 4, Quarters());
  // Half of the file keeps the PNG signature, so the failure has to come from the missing data
  // rather than from the first bytes.
  std::vector<BYTE> cut(good.begin(), good.begin() + good.size() / 2);
  const Case cases[] = {
      {"no resource", {}, IMAGE_ICON, 16, 1814},
      {"not a PNG", {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'}, IMAGE_ICON, 16, 1814},
      {"cut short", cut, IMAGE_ICON, 16, 1814},
      {"not an icon", good, 0, 16, 1813},
      {"absurd size", good, IMAGE_ICON, 100000, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty table; the one without bytes registers nothing and so looks
    // for a missing resource.
    ClearResourceBlobsForTesting();
    if (!c.bytes.empty())
      Register(c.bytes);
    // Reset so that an error left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(kIconId), c.type, c.size, c.size, 0), nullptr)
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST_F(IconApiTest, AWindowKeepsItsLargeAndSmallIcons) {
  Register(test::EncodePng(4, 4, Quarters()));
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  // Two sizes give two different handles, so a mix-up of the large and small slots would show.
  HICON big = Load(4, 4), small = Load(2, 2);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  // Setting one again answers with the one it replaces.
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  // Setting a null icon has emptied the large slot.
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
}

}  // namespace
