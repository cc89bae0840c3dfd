/*
 * Checks how image attribute text becomes ui::Image fields, and how ui::StateImageMap stores and
 * picks images by kind and control state. The parser is covered by a table: each ParseCase holds a
 * text, a DPI scale and the fields expected, and one parameterised test runs them all. The
 * remaining tests set values on an image or a map directly and cover resetting, file name
 * fallback, the choice among states and the clearing of animation state.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/framework/core_test_scopes.h"
#include "ui/framework/image.h"
#include "ui/framework/state_image.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One row of the parser table. Every field is compared, so a row also proves that attributes its
// text does not set keep their defaults.
struct ParseCase {
  const char* label;
  int scale;
  std::wstring text;
  // Expected fields; the image starts from a skin value's defaults with file name "start".
  std::wstring file_name;
  RECT dest;
  RECT source;
  RECT corner;
  int fade;
  bool xtiled;
  bool ytiled;
  int play_count;
};

// Marks a rectangle that was never given; all zeros would be a value that a text can produce.
constexpr RECT kUnset = {-1, -1, -1, -1};
constexpr RECT kNoCorner = {0, 0, 0, 0};

// Fills in the result of a text that changes nothing, at 100 percent, so that a row states just
// its differences.
ParseCase Case(const char* label, std::wstring text) {
  return {label, 100, std::move(text), L"start", kUnset, kUnset, kNoCorner, 255, false, false, -1};
}

std::vector<ParseCase> ParseCases() {
  std::vector<ParseCase> cases;
  // Takes the case by value and applies the change to that copy before storing it.
  auto add = [&cases](ParseCase c, auto change) {
    change(c);
    cases.push_back(c);
  };
  add(Case("file_and_fade", L"file='a.png' fade='80'"), [](ParseCase& c) {
    c.file_name = L"a.png";
    c.fade = 80;
  });
  add(Case("two_blanks_between_pairs", L"file='a.png'  fade='80'"), [](ParseCase& c) {
    c.file_name = L"a.png";
    c.fade = 80;
  });
  // Pairs are separated by blanks alone. Another character ends the parsing, but the pairs already
  // read stay applied, so fade keeps 255 here.
  add(Case("comma_stops_after_first_pair", L"file='a.png',fade='80'"),
      [](ParseCase& c) { c.file_name = L"a.png"; });
  add(Case("tab_after_quote_stops", L"file='a.png'\tfade='80'"),
      [](ParseCase& c) { c.file_name = L"a.png"; });
  // A tab is accepted before the first name, though the row above shows that it ends the parsing
  // between pairs.
  add(Case("leading_blanks_and_blanks_around_equals", L"  \t res = 'b.png' xtiled='true'"),
      [](ParseCase& c) {
        c.file_name = L"b.png";
        c.xtiled = true;
      });
  // The parser does not take plain text as a file name; StateImageMap::SetImage provides that, as
  // a later test shows.
  add(Case("no_pair_leaves_file_name", L"a.png"), [](ParseCase&) {});
  add(Case("double_quotes_stop", L"file=\"a.png\" fade='80'"), [](ParseCase&) {});
  add(Case("missing_closing_quote_stops", L"fade='80' file='a.png"),
      [](ParseCase& c) { c.fade = 80; });
  // An empty value leaves its field alone and parsing goes on, so fade stays 255 instead of
  // becoming 0.
  add(Case("empty_value_skipped", L"fade='' ytiled='true'"), [](ParseCase& c) { c.ytiled = true; });
  add(Case("unknown_name_ignored", L"foo='x' playcount='3'"),
      [](ParseCase& c) { c.play_count = 3; });
  add(Case("names_are_case_sensitive", L"File='a.png' XTiled='true'"), [](ParseCase&) {});
  add(Case("tiled_only_for_exact_true", L"xtiled='True' ytiled='1'"), [](ParseCase&) {});
  // 300 is 256 + 44, and the low byte that is kept is 44.
  add(Case("fade_keeps_low_byte", L"fade='300'"), [](ParseCase& c) { c.fade = 44; });
  add(Case("negative_fade_wraps", L"fade='-1'"), [](ParseCase& c) { c.fade = 255; });
  // 4294967296 is 2 to the 32nd power. The number is first held at the 32-bit limit, whose low
  // byte is 255; plain wrapping would give 0.
  add(Case("fade_saturates_past_32_bits", L"fade='4294967296'"),
      [](ParseCase& c) { c.fade = 255; });
  // One character of any sort is skipped between numbers, so semicolon, blank and x all work like
  // a comma.
  add(Case("any_single_separator", L"source='1;2 3x4' corner='4,4,4,4'"), [](ParseCase& c) {
    c.source = {1, 2, 3, 4};
    c.corner = {4, 4, 4, 4};
  });
  add(Case("short_rect_reads_zeros", L"source='10,20,30'"), [](ParseCase& c) {
    c.source = {10, 20, 30, 0};
  });
  add(Case("dest_at_100_percent", L"dest='0,0,26,26'"), [](ParseCase& c) {
    c.dest = {0, 0, 26, 26};
  });
  // Only dest follows the DPI scale: 26 * 150 / 100 = 39, while source keeps 26.
  ParseCase scaled = Case("dest_scaled_at_150_percent", L"dest='0,0,26,26' source='0,0,26,26'");
  scaled.scale = 150;
  add(scaled, [](ParseCase& c) {
    c.dest = {0, 0, 39, 39};
    c.source = {0, 0, 26, 26};
  });
  // Pairs take effect in the order they are read, so destscale must come before dest to matter.
  // Here dest stays 26; in the next row it has already been scaled to 39 when destscale arrives.
  ParseCase unscaled = Case("destscale_false_before_dest", L"destscale='false' dest='0,0,26,26'");
  unscaled.scale = 150;
  add(unscaled, [](ParseCase& c) { c.dest = {0, 0, 26, 26}; });
  ParseCase late = Case("destscale_false_after_dest", L"dest='0,0,26,26' destscale='false'");
  late.scale = 150;
  add(late, [](ParseCase& c) { c.dest = {0, 0, 39, 39}; });
  ParseCase corner = Case("corner_not_scaled", L"corner='2,3,4,5' playcount='-1'");
  corner.scale = 150;
  add(corner, [](ParseCase& c) { c.corner = {2, 3, 4, 5}; });
  return cases;
}

class ParseImageAttributesTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseImageAttributesTest, ReadsPairsUpToTheFirstMalformedOne) {
  const ParseCase& c = GetParam();
  // Has to be in place before the parse, because dest is scaled while it is read.
  test::ScopedDpiScale dpi(c.scale, true);
  ui::Image image;
  // A name that is not empty lets the rows tell an untouched file name from one that was cleared.
  image.file_name = L"start";
  ui::ParseImageAttributes(image, c.text);
  EXPECT_EQ(c.file_name, image.file_name);
  EXPECT_TRUE(SameRect(c.dest, image.dest));
  EXPECT_TRUE(SameRect(c.source, image.source));
  EXPECT_TRUE(SameRect(c.corner, image.corner));
  EXPECT_EQ(c.fade, image.fade);
  EXPECT_EQ(c.xtiled, image.xtiled);
  EXPECT_EQ(c.ytiled, image.ytiled);
  EXPECT_EQ(c.play_count, image.play_count);
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         ParseImageAttributesTest,
                         testing::ValuesIn(ParseCases()),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                           // The label becomes part of the test's name, so it must be unique and
                           // use only letters, digits and underscores.
                           return std::string(info.param.label);
                         });

TEST(ImageTest, ResetRestoresSkinDefaultsAndClearCacheDropsAnimationState) {
  ui::Image image;
  ui::ParseImageAttributes(image,
                           L"file='a.png' dest='1,2,3,4' source='1,2,3,4' corner='1,1,1,1' "
                           L"fade='9' xtiled='true' ytiled='true' playcount='2' ");
  image.attribute_text = L"file='a.png'";
  image.current_frame = 3;
  image.playing = true;
  image.loops_played = 2;

  // Reset covers the attributes alone: the frame and the playing flag set above survive it, and it
  // takes ClearCache to return them to 0 and false.
  image.Reset();
  EXPECT_TRUE(image.attribute_text.empty());
  EXPECT_TRUE(image.file_name.empty());
  EXPECT_TRUE(SameRect(kUnset, image.dest));
  EXPECT_TRUE(SameRect(kUnset, image.source));
  EXPECT_TRUE(SameRect(kNoCorner, image.corner));
  EXPECT_EQ(255, image.fade);
  EXPECT_FALSE(image.xtiled || image.ytiled);
  EXPECT_EQ(-1, image.play_count);
  EXPECT_EQ(3, image.current_frame) << "the animation belongs to the loaded image";
  EXPECT_TRUE(image.playing);

  image.ClearCache();
  EXPECT_EQ(0, image.current_frame);
  EXPECT_FALSE(image.playing);
  EXPECT_EQ(0, image.loops_played);
}

TEST(StateImageMapTest, SetImageStartsFromDefaultsAndTakesPlainTextAsFileName) {
  ui::StateImageMap images;
  images.SetOwner(nullptr);
  images.SetImage(ui::kStateImageBk, ui::kControlStateHot, L"file='a.png' fade='10'");
  // The second value goes into the same slot. Fade reads 255 afterwards and not 10, so the image
  // is reset before each value is parsed.
  images.SetImage(ui::kStateImageBk, ui::kControlStateHot, L"b.png");
  EXPECT_EQ(L"b.png", images.GetImagePath(ui::kStateImageBk, ui::kControlStateHot));
  ui::Image* hot = images.GetSizingImage(ui::kStateImageBk);
  ASSERT_NE(nullptr, hot);
  EXPECT_EQ(255, hot->fade);
  EXPECT_EQ(L"b.png", hot->attribute_text);

  // The empty file pair is skipped, so the whole text remains as the file name, just as it does
  // for plain text.
  images.SetImage(ui::kStateImageFore, ui::kControlStateNormal, L"file=''");
  EXPECT_EQ(L"file=''", images.GetImagePath(ui::kStateImageFore, ui::kControlStateNormal));
}

TEST(StateImageMapTest, SizingImageIsTheFirstStateNamingAFile) {
  ui::StateImageMap images;
  images.SetOwner(nullptr);
  EXPECT_EQ(nullptr, images.GetSizingImage(ui::kStateImageBk));

  images.SetImage(ui::kStateImageBk, ui::kControlStateDisabled, L"d.png");
  images.SetImage(ui::kStateImageBk, ui::kControlStatePushed, L"p.png");
  images.SetImage(ui::kStateImageBk, ui::kControlStateNormal, L"file=''  fade='3'");
  // Replaces the value set just before in the same slot. Being the normal state, it is chosen over
  // the pushed and disabled images although they were set first.
  images.SetImage(ui::kStateImageBk, ui::kControlStateNormal, L"fade='3'");
  ASSERT_NE(nullptr, images.GetSizingImage(ui::kStateImageBk));
  EXPECT_EQ(L"fade='3'", images.GetSizingImage(ui::kStateImageBk)->file_name)
      << "a value without a file pair names itself";

  // With no normal image, pushed is chosen over disabled, again regardless of the order in which
  // they were set. A kind without images gives null.
  images.SetImage(ui::kStateImageFore, ui::kControlStateDisabled, L"fd.png");
  images.SetImage(ui::kStateImageFore, ui::kControlStatePushed, L"fp.png");
  EXPECT_EQ(L"fp.png", images.GetSizingImage(ui::kStateImageFore)->file_name);
  EXPECT_EQ(nullptr, images.GetSizingImage(ui::kStateImageSelectedBk));
}

TEST(StateImageMapTest, HotImageOfAnyKindCounts) {
  ui::StateImageMap images;
  images.SetOwner(nullptr);
  images.SetImage(ui::kStateImageBk, ui::kControlStateNormal, L"n.png");
  images.SetImage(ui::kStateImageBk, ui::kControlStatePushed, L"p.png");
  EXPECT_FALSE(images.HasHotImage());
  // Uses a different kind from the images above, since a hot image of one kind is enough for
  // HasHotImage.
  images.SetImage(ui::kStateImageSelectedFore, ui::kControlStateHot, L"");
  EXPECT_FALSE(images.HasHotImage()) << "an empty value sets no image";
  images.SetImage(ui::kStateImageSelectedFore, ui::kControlStateHot, L"h.png");
  EXPECT_TRUE(images.HasHotImage());
}

TEST(StateImageMapTest, ClearCacheStopsEveryKindsAnimations) {
  ui::StateImageMap images;
  images.SetOwner(nullptr);
  images.SetImage(ui::kStateImageBk, ui::kControlStateNormal, L"n.png");
  images.SetImage(ui::kStateImageSelectedFore, ui::kControlStateDisabled, L"d.png");
  // The pointers refer to the images inside the map, so the state written through them is what
  // ClearCache has to reset. Two kinds and two states are used to show that it visits more than
  // the first entry.
  ui::Image* first = images.GetSizingImage(ui::kStateImageBk);
  ui::Image* last = images.GetSizingImage(ui::kStateImageSelectedFore);
  first->playing = last->playing = true;
  first->current_frame = last->current_frame = 2;
  images.ClearCache();
  EXPECT_FALSE(first->playing || last->playing);
  EXPECT_EQ(0, first->current_frame + last->current_frame);
  EXPECT_EQ(L"d.png", last->file_name) << "attributes stay";
}

}  // namespace
