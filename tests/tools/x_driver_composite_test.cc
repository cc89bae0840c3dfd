// The driver's pictures: a window's premultiplied pixels over the neutral desktop, and the
// contact sheet's grid.

#include <gtest/gtest.h>

#include "tools/contact_sheet/sheet_layout.h"
#include "tools/x_driver/frame_composite.h"

namespace {

TEST(FrameCompositeTest, PremultipliedPixelsGoOverTheDesktop) {
  struct Case {
    uint32_t pixel;
    uint32_t expected;
  };
  const uint32_t desktop = 0x8C9096;
  const Case cases[] = {
      {0x00000000, 0xFF8C9096},  // transparent: the desktop
      {0xFF123456, 0xFF123456},  // opaque: the window
      {0x80000000, 0xFF46484B},  // half black shadow: the desktop halved, rounded
      {0x80804020, 0xFFC6886B},  // half of a colour plus half of the desktop
      {0x10FFFFFF, 0xFFFFFFFF},  // more colour than alpha: clamped, not wrapped
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> opaque = CompositeOver({c.pixel}, desktop);
    ASSERT_EQ(opaque.size(), 1u);
    EXPECT_EQ(opaque[0], c.expected) << std::hex << c.pixel;
  }
}

TEST(SheetLayoutTest, PicturesFitTheirCellsAndNeverOverlap) {
  std::vector<PictureSize> pictures = {
      {1368, 778}, {532, 348}, {1340, 750}, {100, 900}, {584, 420}};
  SheetLayout layout = LayOutSheet(pictures);
  ASSERT_EQ(layout.cells.size(), pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const SheetCell& cell = layout.cells[i];
    double right = cell.x + pictures[i].width * cell.scale;
    double bottom = cell.y + pictures[i].height * cell.scale;
    EXPECT_LE(cell.scale, 1.0);
    EXPECT_LE(right, layout.width - kSheetMargin + 0.5) << i;
    EXPECT_LE(bottom, cell.caption_y) << i;
    EXPECT_LE(cell.caption_y + kCaptionHeight, layout.height) << i;
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      const SheetCell& other = layout.cells[j];
      bool apart = other.x >= right || other.y >= cell.caption_y + kCaptionHeight;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_EQ(LayOutSheet({}).cells.size(), 0u);
}

}  // namespace
