// A control's images as decoded from real files: the animated background played on the test
// clock, what DrawImage hands the render context, and the image's size in measuring.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/code_page_conversion.h"
#include "tests/platform/gdiplus/image_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "tests/ui/framework/recording_render_context.h"
#include "tests/ui/framework/timer_test_clock.h"
#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"
#include "ui/framework/control.h"
#include "ui/framework/image.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Larger than the control, so the paint area cuts nothing off.
constexpr RECT kEverything = {0, 0, 1000, 1000};
// Away from the origin, so that a rectangle relative to the control can be told from one in window
// coordinates.
constexpr RECT kPosition = {10, 20, 110, 70};

std::string AsString(const image_fixtures::Bytes& bytes) {
  // Built from a range, so zero bytes in the image data don't end the string.
  return std::string(bytes.begin(), bytes.end());
}

// Full-size 2x2 frames, one per delay (hundredths of a second).
std::string AnimatedGif(const std::vector<int>& delays) {
  image_fixtures::GifSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.palette = {{0, 0, 0}, {255, 255, 255}};
  for (int delay : delays) {
    image_fixtures::GifFrameSpec frame;
    frame.width = 2;
    frame.height = 2;
    frame.indices = {0, 1, 1, 0};
    frame.delay = delay;
    spec.frames.push_back(frame);
  }
  return AsString(image_fixtures::EncodeGif(spec));
}

std::string Png(uint32_t width, uint32_t height) {
  image_fixtures::PngSpec spec;
  spec.width = width;
  spec.height = height;
  // Four bytes for each pixel, so 40x30 takes 4800.
  spec.rows = image_fixtures::Bytes(width * height * 4, 0xFF);
  return AsString(image_fixtures::EncodePng(spec));
}

// Notes whether it asked to be repainted since the last look.
class RepaintedControl : public ui::Control {
 public:
  void Invalidate() override {
    invalidated_ = true;
    // Passed on to the base class, so the control behaves as usual and the flag is only a note on
    // the side.
    ui::Control::Invalidate();
  }
  // Reading clears the flag. Each check therefore covers only the time since the previous one, and
  // a call with its result ignored discards what the setup caused.
  bool Invalidated() { return std::exchange(invalidated_, false); }

 private:
  bool invalidated_ = false;
};

// Measures a text of a set size.
class TextControl : public ui::Control {
 public:
  SIZE MeasureText(SIZE /*available*/, bool& /*re_measure*/) override { return text_size; }

  SIZE text_size = {0, 0};
};

// Puts real image files in a temporary directory and records what is drawn. Tests show a
// background, move the clock with Settle and then paint, and the names of the images drawn tell
// which frame was current.
class ImageFileTest : public test::TimerTestClock {
 protected:
  ImageFileTest() : resources_(tbase::UTF8ToUTF16(dir_.path()), L"") {
    dir_.WriteFile("three.gif", AnimatedGif({5, 5, 5}));
    dir_.WriteFile("still.png", Png(40, 30));
  }
  // This body runs before the members are destroyed, so the cached images go while the resource
  // directory and the recording factory still exist.
  ~ImageFileTest() override { ui::GlobalManager::RemoveAllImages(); }

  // Gives the control the background and names its decoded frames frame0, frame1, ... in the
  // journal.
  void ShowBackground(ui::Control& control, const std::wstring& attributes) {
    control.SetPos(kPosition);
    control.SetBkImage(attributes);
    // Loaded now instead of at the first paint, because the decoded frames have to exist before
    // they can be named.
    control.LoadImageInfo(control.GetBkImage());
    // A failed assertion leaves only this helper, not the test that called it, but it does keep
    // the lines below from using a null pointer.
    ASSERT_NE(nullptr, control.GetBkImage().image_info);
    const ui::ImageInfo& info = *control.GetBkImage().image_info;
    for (int frame = 0; frame < info.GetFrameCount(); ++frame)
      journal_->NameImage(info.GetGdiplusImage(frame), "frame" + std::to_string(frame));
  }

  // The images one paint of the control drew, by name.
  std::vector<std::string> PaintedImages(ui::Control& control) {
    // Earlier drawing is dropped, so the result describes this paint alone.
    journal_->Clear();
    control.Paint(&window_, kEverything);
    std::vector<std::string> images;
    for (const std::string& line : journal_->lines()) {
      std::istringstream words(line);
      std::string context, call, paint, image;
      // A journal line begins with the context, the call, the paint rectangle and the image name,
      // as in "window DrawImageGdiPlus 10,20,60,40 frame0". An image that was never named appears
      // as "image".
      words >> context >> call >> paint >> image;
      if (call == "DrawImageGdiPlus")
        images.push_back(image);
    }
    return images;
  }

  // The order of these members matters: resources_ is built from the path of dir_, and journal_
  // must exist before the factory and the context that are given it.
  TempDir dir_;
  test::ScopedResourceLanguage resources_;
  test::ScopedDpiScale dpi_{100, false};
  std::shared_ptr<test::RenderJournal> journal_ = std::make_shared<test::RenderJournal>();
  test::ScopedRecordingFactory factory_{journal_};
  test::RecordingRenderContext window_{"window", journal_};
};

using ControlAnimationTest = ImageFileTest;

TEST_F(ControlAnimationTest, PlayingOnceShowsEachFrameOnceThenKeepsTheLastAndEndsOnce) {
  RepaintedControl control;
  ShowBackground(control, L"file='three.gif' playcount='1'");
  std::vector<std::string> handlers;
  control.AttachGifEvent(ui::kGifEventPlayEnd, [&](ui::EventArgs* args) {
    EXPECT_EQ(&control, args->Sender);
    handlers.push_back("end");
    return true;
  });
  // Registered under a different key to show that the end of play calls only the handlers of its
  // own key.
  control.AttachGifEvent(2, [&](ui::EventArgs*) {
    handlers.push_back("other key");
    return true;
  });
  // Discards the repaint requests made while the background was set up.
  control.Invalidated();

  // Starting and drawing are separate: this paint starts the timer, draws no image and asks for
  // another paint, which then draws frame0.
  EXPECT_THAT(PaintedImages(control), IsEmpty()) << "the first paint starts it";
  EXPECT_TRUE(control.GetBkImage().playing);
  EXPECT_TRUE(control.Invalidated()) << "so that the next paint draws";
  EXPECT_THAT(PaintedImages(control), ElementsAre("frame0"));

  for (const char* frame : {"frame1", "frame2"}) {
    // A delay of 5 hundredths is 50 ms, so each step moves on by exactly one frame.
    Settle(50);
    EXPECT_TRUE(control.Invalidated()) << frame;
    EXPECT_THAT(PaintedImages(control), ElementsAre(frame));
  }
  EXPECT_THAT(handlers, IsEmpty());

  // The last frame also gets its full 50 ms before the end is reported. The closing repaint then
  // shows frame2 again, not frame0.
  Settle(50);
  EXPECT_THAT(handlers, ElementsAre("end"));
  EXPECT_FALSE(control.GetBkImage().playing);
  EXPECT_TRUE(control.Invalidated());
  EXPECT_THAT(PaintedImages(control), ElementsAre("frame2"));

  Settle(500);
  EXPECT_FALSE(control.Invalidated()) << "no timer is left";
  EXPECT_THAT(PaintedImages(control), ElementsAre("frame2")) << "later paints do not restart it";
  EXPECT_FALSE(control.GetBkImage().playing);
  EXPECT_THAT(handlers, ElementsAre("end"));
}

TEST_F(ControlAnimationTest, PlayCountZeroShowsTheFirstFrameAndNeverPlays) {
  ui::Control control;
  ShowBackground(control, L"file='three.gif' playcount='0'");

  // Nothing is to be started, so even the first paint draws, unlike that of an image that plays.
  EXPECT_THAT(PaintedImages(control), ElementsAre("frame0"));
  // A step requested directly must not start the play either.
  control.GifFrameStep();
  EXPECT_FALSE(control.GetBkImage().playing);
  Settle(500);
  EXPECT_THAT(PaintedImages(control), ElementsAre("frame0"));
  EXPECT_FALSE(control.GetBkImage().playing);
}

TEST_F(ControlAnimationTest, HidingStopsEndlessPlayAndAPaintOfTheShownControlStartsItAgain) {
  struct Case {
    const char* name;
    // A plain function pointer, so that both ways of hiding a control go through the same checks.
    void (*set_visible)(ui::Control& control, bool visible);
  } cases[] = {
      {"visible", [](ui::Control& c, bool v) { c.SetVisible(v); }},
      {"internal", [](ui::Control& c, bool v) { c.SetInternalVisible(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Control control;
    ShowBackground(control, L"file='three.gif'");
    // This paint only starts the animation; its empty result is of no interest here.
    PaintedImages(control);
    Settle(50);
    EXPECT_THAT(PaintedImages(control), ElementsAre("frame1"));

    c.set_visible(control, false);
    EXPECT_FALSE(control.GetBkImage().playing);
    // Four delays long: a timer left running would have moved the frame on from 1.
    Settle(200);
    EXPECT_EQ(1, control.GetBkImage().current_frame) << "stopped where it was";

    c.set_visible(control, true);
    EXPECT_THAT(PaintedImages(control), IsEmpty()) << "starts again";
    // Play starts over from the first frame, although current_frame was 1 while the control was
    // hidden.
    EXPECT_THAT(PaintedImages(control), ElementsAre("frame0"));
    Settle(50);
    EXPECT_THAT(PaintedImages(control), ElementsAre("frame1"));
    // Round and round, past the end of the frames.
    Settle(50);
    Settle(50);
    EXPECT_THAT(PaintedImages(control), ElementsAre("frame0"));
    EXPECT_TRUE(control.GetBkImage().playing);
  }
}

TEST_F(ControlAnimationTest, ReplacingAPlayingBackgroundStopsItsTimer) {
  dir_.WriteFile("two.gif", AnimatedGif({5, 5}));
  ui::Control control;
  ShowBackground(control, L"file='three.gif'");
  PaintedImages(control);
  EXPECT_TRUE(control.GetBkImage().playing);

  // The old image is replaced while its timer is running. If that timer survived, the next 50 ms
  // would reach it and it would act on the new image.
  ShowBackground(control, L"file='two.gif'");
  Settle(50);
  EXPECT_FALSE(control.GetBkImage().playing) << "only a paint starts the new one";
  EXPECT_THAT(PaintedImages(control), IsEmpty());
  EXPECT_THAT(PaintedImages(control), ElementsAre("frame0"));
}

TEST_F(ControlAnimationTest, EachFrameWaitsItsOwnDelayWithShortDelaysSlowedDown) {
  // 20 ms and 40 ms are slowed to 100 ms and 50 ms.
  dir_.WriteFile("delays.gif", AnimatedGif({2, 4, 4, 7}));
  ui::Control control;
  ShowBackground(control, L"file='delays.gif'");
  PaintedImages(control);

  // Every step is long enough for the timers to be polled at its end.
  struct Step {
    int advance;
    const char* frame;
  } steps[] = {
      {80, "frame0"}, {20, "frame1"}, {30, "frame1"}, {20, "frame2"}, {30, "frame2"},
      {20, "frame3"}, {50, "frame3"}, {20, "frame0"}, {80, "frame0"}, {20, "frame1"},
  };
  int elapsed = 0;
  for (const Step& step : steps) {
    Settle(step.advance);
    elapsed += step.advance;
    EXPECT_THAT(PaintedImages(control), ElementsAre(step.frame)) << "at " << elapsed << " ms";
  }
}

TEST_F(ControlAnimationTest, AControlMayBeDeletedWhilePlayingOrByItsEndHandler) {
  auto* playing = new RepaintedControl;
  ShowBackground(*playing, L"file='three.gif'");
  PaintedImages(*playing);
  Settle(50);
  delete playing;
  // Time passes after the deletion so that a timer still tied to the control would fire and be
  // noticed.
  Settle(200);

  auto* ending = new RepaintedControl;
  ShowBackground(*ending, L"file='three.gif' playcount='1'");
  bool deleted = false;
  int later_handlers = 0;
  ending->AttachGifEvent(ui::kGifEventPlayEnd, [ending, &deleted](ui::EventArgs*) {
    delete ending;
    deleted = true;
    return true;
  });
  // Next in line under the same key. Since the handler before it deletes the control, the loop
  // over the handlers has to stop there and this one must not run.
  ending->AttachGifEvent(ui::kGifEventPlayEnd, [&](ui::EventArgs*) {
    ++later_handlers;
    return true;
  });
  // Starts the play. The three delays that follow bring the end without another paint, as the
  // timer alone moves the frames.
  PaintedImages(*ending);
  // One frame a poll: each step polls once.
  for (int frame = 0; frame < 3; ++frame)
    Settle(50);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(0, later_handlers);
  Settle(200);
}

using ControlDrawImageTest = ImageFileTest;

TEST_F(ControlDrawImageTest, HandsTheDestInTheControlTheSourceTheExtraAttributesAndTheFade) {
  // A dest is relative to the control: 5,6,25,26 in a control at 10,20 becomes 15,26,35,46. If a
  // dest or source contains -1, the whole rectangle is ignored, and the full control or the full
  // 40x30 image is used instead. The extra text overrides the image's own attributes for this one
  // call.
  struct Case {
    const wchar_t* attributes;
    const wchar_t* extra;
    // -1 leaves the fade to the attributes. A real value beats both texts: 100 is used although
    // the image says 80 and the extra text 20.
    int fade;
    // After the image name come dest, source, corners, fade and the two tiling flags. The paint
    // rectangle 10,20,60,40 is the area given to Paint cut to the control's position.
    const char* line;
  } cases[] = {
      {L"file='still.png'", L"", -1,
       "window DrawImageGdiPlus 10,20,60,40 image 10,20,110,70 0,0,40,30 0,0,0,0 255 false false"},
      {L"file='still.png' dest='5,6,25,26' source='1,2,3,4' corner='1,2,3,4' fade='80' "
       L"xtiled='true' ytiled='true'",
       L"", -1,
       "window DrawImageGdiPlus 10,20,60,40 image 15,26,35,46 1,2,3,4 1,2,3,4 80 true true"},
      {L"file='still.png' dest='5,6,25,-1' source='1,2,3,-1'", L"", -1,
       "window DrawImageGdiPlus 10,20,60,40 image 10,20,110,70 0,0,40,30 0,0,0,0 255 false false"},
      {L"file='still.png' fade='80'", L"dest='0,0,10,10' fade='20' xtiled='true'", -1,
       "window DrawImageGdiPlus 10,20,60,40 image 10,20,20,30 0,0,40,30 0,0,0,0 20 true false"},
      {L"file='still.png' fade='80'", L"fade='20'", 100,
       "window DrawImageGdiPlus 10,20,60,40 image 10,20,110,70 0,0,40,30 0,0,0,0 100 false false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tbase::UTF16ToUTF8(c.attributes) + " + " + tbase::UTF16ToUTF8(c.extra));
    ui::Control control;
    control.SetPos(kPosition);
    // Paints only the control's part of the area, which DrawImage then draws in.
    control.Paint(&window_, {0, 0, 60, 40});
    ui::Image image;
    ui::ParseImageAttributes(image, c.attributes);
    // A copy to compare with afterwards, because the extra text has to be applied to something
    // other than the caller's image.
    ui::Image before = image;
    journal_->Clear();

    EXPECT_TRUE(control.DrawImage(&window_, image, c.extra, c.fade));
    EXPECT_THAT(journal_->lines(), ElementsAre(c.line));
    EXPECT_EQ(before.fade, image.fade) << "the extra text leaves the image alone";
    EXPECT_EQ(test::Text(before.dest), test::Text(image.dest));
    EXPECT_EQ(before.xtiled, image.xtiled);
  }
}

TEST_F(ControlDrawImageTest, AMissingFileDrawsNothingAndEmptiesOnlyItsOwnImage) {
  ui::Control control;
  control.SetPos(kPosition);
  control.SetBkImage(L"file='missing.png' fade='80' playcount='1'");
  control.SetAttribute(L"normalimage", L"file='still.png' fade='90'");

  // The single image is the state image, which was never given a name. A background that fails to
  // load must not keep the rest from being drawn.
  EXPECT_THAT(PaintedImages(control), ElementsAre("image"));
  const ui::Image& background = control.GetBkImage();
  EXPECT_EQ(L"", background.file_name);
  EXPECT_EQ(L"", background.attribute_text);
  // The failed load puts the whole background back to its defaults, including the fade of 80 and
  // the play count of 1 that were set along with the file.
  EXPECT_EQ(255, background.fade);
  EXPECT_EQ(-1, background.play_count);
  EXPECT_EQ(nullptr, background.image_info);
  EXPECT_EQ(L"still.png",
            control.GetStateImages().GetImagePath(ui::kStateImageBk, ui::kControlStateNormal));
}

using ControlImageSizeTest = ImageFileTest;

TEST_F(ControlImageSizeTest, AnAutoSizedControlTakesItsImageSizeScaledOrTheLargerText) {
  // Replaces the fixture's scale of 100 for this test, so the 40x30 image measures 60x45.
  test::ScopedDpiScale dpi(150, true);
  // Width and height are compared separately, each taking the larger of image and text: text of
  // 10x50 gives 60x50. The text size is used as reported, while a fixed height of 20 is scaled to
  // 30 and leaves the width at 60.
  struct Case {
    const char* name;
    const wchar_t* image_attribute;
    int fixed_height;
    SIZE text;
    const char* measured;
  } cases[] = {
      {"image", L"bkimage", ui::kDimensionAuto, {0, 0}, "60x45"},
      {"wider text", L"bkimage", ui::kDimensionAuto, {70, 10}, "70x45"},
      {"taller text", L"bkimage", ui::kDimensionAuto, {10, 50}, "60x50"},
      {"fixed height", L"bkimage", 20, {0, 0}, "60x30"},
      {"state image", L"normalimage", ui::kDimensionAuto, {0, 0}, "60x45"},
      {"no image", L"", ui::kDimensionAuto, {5, 6}, "5x6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextControl control;
    control.text_size = c.text;
    control.SetFixedWidth(ui::kDimensionAuto);
    control.SetFixedHeight(c.fixed_height);
    // An empty attribute name stands for a control without an image, which then takes the size of
    // its text alone.
    if (*c.image_attribute)
      control.SetAttribute(c.image_attribute, L"file='still.png'");
    SIZE size = control.MeasureSize({1000, 1000});
    EXPECT_EQ(c.measured, std::to_string(size.cx) + "x" + std::to_string(size.cy));
  }
}

}  // namespace
