/*
 * Checks which image or colour a control state ends up painting with, and how the hot fade mixes
 * the normal and hot ones. The image tests compare the plan that PlanPaint returns as short texts,
 * then run Paint itself with files that cannot load. The colour tests paint into a recording
 * context and compare its journal. Both use tables of cases in which the owner control supplies
 * the fade switch and the hot alpha, so the owner has to be set up before anything is planned or
 * painted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/core_test_scopes.h"
#include "tests/ui/framework/recording_render_context.h"
#include "ui/framework/control.h"
#include "ui/framework/state_image.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Short names that keep the case tables readable and can serve as case labels in StateName.
constexpr ui::ControlStateType kNormal = ui::kControlStateNormal;
constexpr ui::ControlStateType kHot = ui::kControlStateHot;
constexpr ui::ControlStateType kPushed = ui::kControlStatePushed;
constexpr ui::ControlStateType kDisabled = ui::kControlStateDisabled;

// As a skin value sets an image.
void SetImage(ui::Image& image, const std::wstring& text) {
  // Clears what an earlier case left, including a fade changed by planning. The whole text is
  // stored as the file name before parsing, so a plain n.png, which has no attributes, still names
  // its file.
  image.Reset();
  image.attribute_text = text;
  image.file_name = text;
  ui::ParseImageAttributes(image, text);
}

std::string StateName(ui::ControlStateType state) {
  switch (state) {
    case kNormal:
      return "normal";
    case kHot:
      return "hot";
    case kPushed:
      return "pushed";
    case kDisabled:
      return "disabled";
  }
  // Prints the number of any other state, so a wrong plan shows up in the failure message instead
  // of passing for a known state.
  return "state " + std::to_string(state);
}

// Keeps the order of the plan, which is the order of drawing: a later line is painted over an
// earlier one.
std::vector<std::string> Text(const std::vector<ui::StateImageDraw>& draws) {
  std::vector<std::string> lines;
  for (const ui::StateImageDraw& draw : draws)
    lines.push_back(StateName(draw.state) + " at " + std::to_string(draw.fade));
  return lines;
}

// The images of the four states, texts empty for unset ones.
struct StateTexts {
  const wchar_t* normal;
  const wchar_t* hot;
  const wchar_t* pushed;
  const wchar_t* disabled;
};

// A control whose hot fade the test turns on or off, with its hot alpha.
class StateImagePaintTest : public testing::Test {
 protected:
  void SetUpOwner(bool hot_fade, int hot_alpha) {
    control_.GetAnimationManager().SetFadeHot(hot_fade);
    control_.SetHotAlpha(hot_alpha);
    // The images read the fade switch and the hot alpha from this control, so without this call
    // there is no owner to ask.
    images_.SetControl(&control_);
  }

  // Sets all four states, empty ones too, so that nothing from the previous case remains.
  void SetImages(const StateTexts& texts) {
    SetImage(images_[kNormal], texts.normal);
    SetImage(images_[kHot], texts.hot);
    SetImage(images_[kPushed], texts.pushed);
    SetImage(images_[kDisabled], texts.disabled);
  }

  // Declared before the images that refer to it, and so destroyed after them.
  ui::Control control_;
  ui::StateImage images_;
};

TEST_F(StateImagePaintTest, FallbacksAndHotFadeBlending) {
  // Different files are drawn one over the other: normal as it is, hot with its own fade scaled by
  // the hot alpha. At alpha 128 that is 200 * 128 / 255, cut down to 100.
  const StateTexts kTwoFiles = {L"file='n.png' fade='200'", L"file='h.png' fade='200'", L"", L""};
  // The same file for both states is drawn once, with a fade between the two. At alpha 128 this is
  // (200 * 127 + 100 * 128) / 255, cut down to 149; alpha 0 gives 200 and alpha 255 gives 100.
  const StateTexts kOneFile = {L"file='b.png' fade='200'", L"file='b.png' fade='100'", L"", L""};
  const StateTexts kFullFades = {L"b.png", L"b.png", L"", L""};
  struct Case {
    const char* name;
    bool hot_fade;
    int hot_alpha;
    ui::ControlStateType state;
    StateTexts texts;
    // Expected draws in order. A fade of -1 stands where no blended value was worked out, as for
    // normal at the bottom of a blend. The rows with fading on also show that hot alpha, not the
    // state, decides the mix between normal and hot, that 300 counts as 255 and -5 as 0, and that
    // pushed and disabled do not blend.
    std::vector<std::string> draws;
  } cases[] = {
      {"normal", false, 0, kNormal, {L"n.png", L"", L"", L""}, {"normal at -1"}},
      {"hot", false, 0, kHot, {L"n.png", L"h.png", L"", L""}, {"hot at -1"}},
      {"hot unset", false, 0, kHot, {L"n.png", L"", L"", L""}, {"normal at -1"}},
      {"pushed", false, 0, kPushed, {L"n.png", L"h.png", L"p.png", L""}, {"pushed at -1"}},
      {"pushed unset", false, 0, kPushed, {L"n.png", L"h.png", L"", L""}, {"hot at -1"}},
      {"pushed and hot unset", false, 0, kPushed, {L"n.png", L"", L"", L""}, {"normal at -1"}},
      {"disabled", false, 0, kDisabled, {L"n.png", L"", L"", L"d.png"}, {"disabled at -1"}},
      {"disabled unset", false, 0, kDisabled, {L"n.png", L"h.png", L"", L""}, {"normal at -1"}},
      {"fading, none hot yet", true, 0, kNormal, kTwoFiles, {"normal at -1", "hot at 0"}},
      {"fading, half hot", true, 128, kHot, kTwoFiles, {"normal at -1", "hot at 100"}},
      {"fading, all hot", true, 255, kHot, kTwoFiles, {"normal at -1", "hot at 200"}},
      {"fading, one file", true, 128, kHot, kOneFile, {"hot at 149"}},
      {"fading, one file, none hot yet", true, 0, kNormal, kOneFile, {"hot at 200"}},
      {"fading, one file, all hot", true, 255, kNormal, kOneFile, {"hot at 100"}},
      {"fading, one file, full fades", true, 100, kNormal, kFullFades, {"hot at 255"}},
      {"fading, one file, two sources",
       true,
       128,
       kHot,
       {L"file='b.png' source='0,0,10,10'", L"file='b.png' source='10,0,20,10'", L"", L""},
       {"normal at -1", "hot at 128"}},
      {"fading, nothing set",
       true,
       51,
       kNormal,
       {L"", L"", L"", L""},
       {"normal at -1", "hot at 51"}},
      {"fading, alpha above range", true, 300, kHot, kTwoFiles, {"normal at -1", "hot at 200"}},
      {"fading, alpha below range", true, -5, kHot, kTwoFiles, {"normal at -1", "hot at 0"}},
      {"fading, pushed unset", true, 128, kPushed, kTwoFiles, {"hot at -1"}},
      {"fading, disabled",
       true,
       128,
       kDisabled,
       {L"n.png", L"h.png", L"", L"d.png"},
       {"disabled at -1"}},
  };
  for (const Case& c : cases) {
    SetUpOwner(c.hot_fade, c.hot_alpha);
    SetImages(c.texts);
    // The case name is added to the message because all rows share this one check.
    EXPECT_THAT(Text(images_.PlanPaint(c.state)), ElementsAreArray(c.draws)) << c.name;
  }
}

TEST_F(StateImagePaintTest, APushedStateFallingBackToHotShowsTheHotImageAtFullFadeForGood) {
  SetUpOwner(false, 0);
  SetImages({L"n.png", L"file='h.png' fade='80'", L"", L""});
  // Planning is not free of side effects: this fallback raises the fade stored in the hot image
  // from 80 to 255.
  EXPECT_THAT(Text(images_.PlanPaint(kPushed)), ElementsAre("hot at -1"));
  EXPECT_EQ(255, images_[kHot].fade);
  // Planning the hot state itself does not bring the 80 back; only setting the image again would.
  images_.PlanPaint(kHot);
  EXPECT_EQ(255, images_[kHot].fade);
}

TEST_F(StateImagePaintTest, PaintDrawsThePlannedImagesThroughTheOwner) {
  std::shared_ptr<test::RenderJournal> journal = std::make_shared<test::RenderJournal>();
  test::RecordingRenderContext context("window", journal);
  struct Case {
    const char* name;
    bool hot_fade;
    ui::ControlStateType state;
    std::vector<ui::ControlStateType> drawn;
  } cases[] = {
      {"hot", false, kHot, {kHot}},
      {"disabled unset", false, kDisabled, {kNormal}},
      {"fading", true, kNormal, {kNormal, kHot}},
  };
  for (const Case& c : cases) {
    SetUpOwner(c.hot_fade, 128);
    // Both names are set and differ, so an empty text later can only come from Paint, and the
    // fading case has two images to draw.
    SetImages({L"missing-n.png", L"missing-h.png", L"", L""});
    // These files do not load: each image drawn is forgotten.
    EXPECT_FALSE(images_.Paint(&context, c.state)) << c.name;
    std::vector<ui::ControlStateType> drawn;
    // An emptied attribute text is the trace of an attempt to draw. Pushed and disabled are left
    // out because they were empty from the start.
    for (ui::ControlStateType state : {kNormal, kHot}) {
      if (images_[state].attribute_text.empty())
        drawn.push_back(state);
    }
    EXPECT_THAT(drawn, ElementsAreArray(c.drawn)) << c.name;
  }
  // The journal is not cleared between cases, so this one check covers them all: an image that
  // fails to load causes no call on the context.
  EXPECT_THAT(journal->lines(), IsEmpty());
}

TEST_F(StateImagePaintTest, PaintWithoutAContextOrAnOwnerIsFalse) {
  SetUpOwner(false, 0);
  SetImages({L"n.png", L"", L"", L""});
  EXPECT_FALSE(images_.Paint(nullptr, kNormal));
  // Without a context the image is not even tried: its file name survives, unlike that of a file
  // that failed to load.
  EXPECT_EQ(L"n.png", images_[kNormal].file_name);

  std::shared_ptr<test::RenderJournal> journal = std::make_shared<test::RenderJournal>();
  test::RecordingRenderContext context("window", journal);
  ui::StateImage ownerless;
  SetImage(ownerless[kNormal], L"n.png");
  EXPECT_FALSE(ownerless.Paint(&context, kNormal));
  // The map was given no control either, and asking it for an image that was not set also returns
  // false.
  ui::StateImageMap map;
  EXPECT_FALSE(map.PaintStateImage(&context, ui::kStateImageBk, kNormal));
}

class StateColorPaintTest : public testing::Test {
 protected:
  // Must stay above the context, whose initializer uses it.
  std::shared_ptr<test::RenderJournal> journal_ = std::make_shared<test::RenderJournal>();
  test::RecordingRenderContext context_{"window", journal_};
};

TEST_F(StateColorPaintTest, FallbacksAndHotFadeBlending) {
  const StateTexts kAll = {L"n", L"h", L"p", L"d"};
  const StateTexts kNormalAndHot = {L"n", L"h", L"", L""};
  struct Case {
    const char* name;
    bool hot_fade;
    int hot_alpha;
    ui::ControlStateType state;
    StateTexts colours;
    // Only the end of each journal line, colour name and alpha; the common start is added in the
    // loop. Unlike the image plan, a hot alpha of 0 gives no hot fill at all, while 1 is enough
    // for one. The normal colour stays at 255 below the hot one throughout the fade.
    std::vector<std::string> fills;
  } cases[] = {
      {"normal", false, 0, kNormal, kAll, {"'n' 255"}},
      {"hot", false, 0, kHot, kAll, {"'h' 255"}},
      {"hot unset", false, 0, kHot, {L"n", L"", L"p", L"d"}, {"'n' 255"}},
      {"pushed", false, 0, kPushed, kAll, {"'p' 255"}},
      {"pushed unset", false, 0, kPushed, kNormalAndHot, {"'h' 255"}},
      {"pushed and hot unset", false, 0, kPushed, {L"n", L"", L"", L"d"}, {"'n' 255"}},
      {"disabled", false, 0, kDisabled, kAll, {"'d' 255"}},
      {"disabled unset", false, 0, kDisabled, kNormalAndHot, {"'n' 255"}},
      {"fading, none hot yet", true, 0, kNormal, kNormalAndHot, {"'n' 255"}},
      {"fading, half hot", true, 128, kHot, kNormalAndHot, {"'n' 255", "'h' 128"}},
      {"fading, hot while normal", true, 1, kNormal, kNormalAndHot, {"'n' 255", "'h' 1"}},
      {"fading, alpha above range", true, 300, kHot, kNormalAndHot, {"'n' 255", "'h' 255"}},
      {"fading, hot unset", true, 128, kHot, {L"n", L"", L"", L""}, {"'n' 255"}},
      {"fading, pushed", true, 128, kPushed, kAll, {"'p' 255"}},
      {"fading, disabled unset", true, 128, kDisabled, kNormalAndHot, {"'n' 255"}},
  };
  for (const Case& c : cases) {
    // Lines pile up in the shared journal, so without this each case would also see the fills of
    // those before it.
    journal_->Clear();
    ui::Control owner;
    owner.GetAnimationManager().SetFadeHot(c.hot_fade);
    owner.SetHotAlpha(c.hot_alpha);
    ui::StateColorMap colours;
    colours.SetControl(&owner);
    // The letters are mere names: the recording context writes them down without looking up a
    // colour.
    colours[kNormal] = c.colours.normal;
    colours[kHot] = c.colours.hot;
    colours[kPushed] = c.colours.pushed;
    colours[kDisabled] = c.colours.disabled;
    colours.Paint(&context_, {1, 2, 3, 4}, c.state);
    std::vector<std::string> fills;
    for (const std::string& fill : c.fills)
      fills.push_back("window DrawColorByName 1,2,3,4 " + fill);
    // Compares number and order as well, so an extra fill or hot painted below normal fails.
    EXPECT_THAT(journal_->lines(), ElementsAreArray(fills)) << c.name;
  }
}

TEST_F(StateColorPaintTest, AControlFillsItsStateColourOverThePaintedPart) {
  // At a scale of 100 the positions below are taken as they are, so the expected numbers can be
  // compared directly.
  test::ScopedDpiScale dpi(100, false);
  ui::Control control;
  control.SetPos({10, 20, 110, 70});
  control.SetStateColor(kNormal, L"n");
  control.Paint(&context_, {0, 0, 60, 40});
  // The fill covers the overlap of control and painted part: the left and top edges come from the
  // control (10 and 20), the right and bottom ones from the painted part (60 and 40).
  EXPECT_THAT(journal_->lines(), ElementsAre("window DrawColorByName 10,20,60,40 'n' 255"));
}

}  // namespace
