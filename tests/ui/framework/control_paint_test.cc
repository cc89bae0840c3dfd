/*
 * Pins down how controls and boxes paint by comparing text lines of recorded drawing calls rather
 * than pixels. A test places a control, sets colours, alpha, caching or clipping, and paints it
 * into a recording context called "window". Offscreen contexts come from a recording factory and
 * write to the same journal as "cache1", "cache2" and so on, so the order of calls across contexts
 * can be checked too. Colour names are registered globally for a fixture's lifetime, and tests
 * that paint more than once clear the journal between paints. The remaining tests check image
 * rectangles, frame timing and the handlers run when a GIF ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/code_page_conversion.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "tests/ui/framework/recording_render_context.h"
#include "ui/core/global_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/image.h"
#include "ui/framework/layout.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Encloses the controls painted with it, so intersecting with the painted part trims nothing and
// the expected rectangles are the controls' own.
constexpr RECT kEverything = {0, 0, 1000, 1000};

// Records the steps of its own painting and lets a test turn clipping off.
class PaintProbe : public ui::Control {
 public:
  // Writes the flag inherited from the control, which is out of reach of a test body without this
  // method.
  void set_clip(bool clip) { clip_ = clip; }

  // Kept apart from the journal because a step that has nothing to draw still appears here while
  // leaving no line there.
  std::vector<std::string> steps;

 protected:
  // Like the other overrides below, this records the step before calling the base, so the list
  // shows that the step was reached even when the base draws nothing.
  void PaintBkColor(ui::IRenderContext* context) override {
    steps.push_back("BkColor");
    ui::Control::PaintBkColor(context);
  }
  void PaintBkImage(ui::IRenderContext* context) override {
    steps.push_back("BkImage");
    ui::Control::PaintBkImage(context);
  }
  void PaintStateColors(ui::IRenderContext* context) override {
    steps.push_back("StateColors");
    ui::Control::PaintStateColors(context);
  }
  void PaintStateImages(ui::IRenderContext* context) override {
    steps.push_back("StateImages");
    ui::Control::PaintStateImages(context);
  }
  void PaintText(ui::IRenderContext* context) override {
    steps.push_back("Text");
    ui::Control::PaintText(context);
  }
  void PaintBorder(ui::IRenderContext* context) override {
    steps.push_back("Border");
    ui::Control::PaintBorder(context);
  }
};

class ControlPaintTest : public testing::Test {
 protected:
  // The values carry alpha in the top byte: 0xFF for the three solid colours and 0x80 for "glass".
  // The names live in the global manager, not in a control, so a control set to one of these names
  // depends on this fixture.
  ControlPaintTest() {
    ui::GlobalManager::AddTextColor(L"opaque", 0xFF102030);
    ui::GlobalManager::AddTextColor(L"glass", 0x80FFFFFF);
    ui::GlobalManager::AddTextColor(L"green", 0xFF00FF00);
    ui::GlobalManager::AddTextColor(L"blue", 0xFF0000FF);
  }
  // The body runs before the members are destroyed, so the names go while the scale and the
  // factory are still in place. Without the removal they would stay registered for whatever test
  // runs next.
  ~ControlPaintTest() override { ui::GlobalManager::RemoveAllTextColors(); }

  // The journal without the state-colour fills of controls that have none: those ask for the
  // empty name, which draws nothing.
  std::vector<std::string> Drawing() const {
    std::vector<std::string> kept;
    for (const std::string& line : journal_->lines()) {
      // A line is dropped when it has both the call and the empty quotes. A fill by a real name,
      // such as 'green', is kept.
      if (line.find("DrawColorByName") == std::string::npos || line.find("''") == std::string::npos)
        kept.push_back(line);
    }
    return kept;
  }

  // The journal's lines of one call.
  std::vector<std::string> Calls(const std::string& call) const {
    std::vector<std::string> kept;
    for (const std::string& line : journal_->lines()) {
      // The leading space keeps the match at a word start, and the trailing space below keeps it
      // at a word end: "DrawColor" finds "window DrawColor 0,0,50,50" but not "window
      // DrawColorByName".
      std::string word = " " + call;
      // A call without arguments, such as "cache1 Clear", has no trailing space and is matched at
      // the line's end. The size test comes first because the subtraction is unsigned and would
      // wrap for a line shorter than the word.
      bool ends_with_call = line.size() >= word.size() &&
                            line.compare(line.size() - word.size(), word.size(), word) == 0;
      if (line.find(word + " ") != std::string::npos || ends_with_call)
        kept.push_back(line);
    }
    return kept;
  }

  // At scale 100 the sizes given in the tests reach the drawing calls unchanged, so a border size
  // of 2 is drawn as 2.
  test::ScopedDpiScale dpi_{100, false};
  // Must be declared before the factory and the window context, since both are initialised with it
  // and members are built in declaration order.
  std::shared_ptr<test::RenderJournal> journal_ = std::make_shared<test::RenderJournal>();
  test::ScopedRecordingFactory factory_{journal_};
  // Made directly and not through the factory, so it does not add to contexts_made(), which
  // therefore counts cache contexts alone.
  test::RecordingRenderContext window_{"window", journal_};
};

// Six steps run but three lines are drawn, since the control has no image and no text. The border
// of size 2 is centred on its line: each edge of 10,20,110,70 moves in by 1, which gives
// 11,21,109,69.
TEST_F(ControlPaintTest, TheOwnStepsRunFromBackgroundColourToBorder) {
  PaintProbe control;
  control.SetPos({10, 20, 110, 70});
  control.SetAttribute(L"bkcolor", L"opaque");
  control.SetStateColor(ui::kControlStateNormal, L"green");
  control.SetAttribute(L"bordercolor", L"blue");
  control.SetAttribute(L"bordersize", L"2");

  // Paint is called directly, so the clip and origin lines that PaintBlended adds do not show up
  // in the journal.
  control.Paint(&window_, kEverything);
  EXPECT_THAT(control.steps,
              ElementsAre("BkColor", "BkImage", "StateColors", "StateImages", "Text", "Border"));
  EXPECT_THAT(journal_->lines(), ElementsAre("window DrawColor 10,20,110,70 ff102030 255",
                                             "window DrawColorByName 10,20,110,70 'green' 255",
                                             "window DrawRect 11,21,109,69 2 ff0000ff"));

  // Both records are emptied so that the second paint is judged alone. Its painted part starts at
  // 200 while the control ends at 110 and 70, so painting stops before the first step.
  control.steps.clear();
  journal_->Clear();
  control.Paint(&window_, {200, 200, 300, 300});
  EXPECT_THAT(control.steps, IsEmpty());
  EXPECT_THAT(journal_->lines(), IsEmpty());
}

// The painted part 0,0,60,40 and the control 10,20,110,70 meet in 10,20,60,40, and the opaque
// colour fills just that. The translucent colour covers the full 10,20,110,70. An unknown or empty
// name draws no background.
TEST_F(ControlPaintTest, AnOpaqueBackgroundFillsThePaintedPartATranslucentOneTheWholeControl) {
  struct Case {
    const wchar_t* colour;
    std::vector<std::string> lines;
  } cases[] = {
      {L"opaque", {"window DrawColor 10,20,60,40 ff102030 255"}},
      {L"glass", {"window DrawColor 10,20,110,70 80ffffff 255"}},
      {L"unknown", {}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    journal_->Clear();
    ui::Control control;
    control.SetPos({10, 20, 110, 70});
    control.SetAttribute(L"bkcolor", c.colour);
    control.Paint(&window_, {0, 0, 60, 40});
    // Calls() matches the whole word, so the state-colour fills by name do not disturb the
    // comparison.
    EXPECT_THAT(Calls("DrawColor"), ElementsAreArray(c.lines)) << tbase::UTF16ToUTF8(c.colour);
  }
}

// The child keeps its own alpha, so its absence shows that the box's zero alpha ends the painting
// of the whole tree. That no context was made shows the check comes before a cache is asked for.
TEST_F(ControlPaintTest, AlphaZeroDrawsNothingChildrenIncluded) {
  ui::Box box(new ui::Layout);
  box.SetPos({0, 0, 100, 100});
  box.SetAttribute(L"bkcolor", L"opaque");
  auto* child = new ui::Control;
  box.Add(child);
  child->SetPos({10, 10, 20, 20});
  child->SetAttribute(L"bkcolor", L"green");
  box.SetAlpha(0);

  box.PaintBlended(&window_, kEverything);
  EXPECT_THAT(journal_->lines(), IsEmpty());
  EXPECT_EQ(0, factory_.get()->contexts_made());
}

// A box at (10, 10, 50, 40) with one child at (20, 20, 30, 30), each with its own colour.
class BoxWithChildTest : public ControlPaintTest {
 protected:
  // The box measures 40 by 30, which is the cache size in the tests below. The child's position is
  // in the same coordinates as the box's, not relative to the box.
  BoxWithChildTest() : child_(new PaintProbe) {
    box_.SetPos({10, 10, 50, 40});
    box_.SetAttribute(L"bkcolor", L"opaque");
    box_.Add(child_);
    child_->SetPos({20, 20, 30, 30});
    child_->SetAttribute(L"bkcolor", L"green");
  }

  ui::Box box_{new ui::Layout};
  PaintProbe* child_;
};

// The cache's pixel 0,0 stands for the box's corner 10,10. Its origin is therefore moved by 10,10,
// and the box and child can draw with their usual coordinates. The child's own move is 0,0, and
// afterwards the origin goes back to 10,10, not to zero, because the box is still painting. Both
// fills use alpha 255, and 128 is applied once in the final blend; blending them one by one would
// let the box show through its child.
TEST_F(BoxWithChildTest, AHalfTransparentBoxPaintsItselfAndItsChildrenIntoACacheBlendedOnce) {
  box_.SetAlpha(128);
  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(
      Drawing(),
      ElementsAre("cache1 Resize 40,30 true",  //
                  "cache1 Clear",              //
                  "cache1 SetClip 0,0,40,30", "window SetRenderTransparent true",
                  "cache1 OffsetWindowOrg 10,10", "cache1 DrawColor 10,10,50,40 ff102030 255",
                  "cache1 SetClip 20,20,30,30",  //
                  "cache1 OffsetWindowOrg 0,0", "cache1 DrawColor 20,20,30,30 ff00ff00 255",
                  "cache1 SetWindowOrg 10,10",  //
                  "cache1 ClearClip",           //
                  "cache1 SetWindowOrg 0,0",
                  "window SetRenderTransparent false",  //
                  "cache1 ClearClip",                   //
                  "cache1 GetDC", "window AlphaBlend 10,10,50,40 cache1 0,0,40,30 128"));
  // The clips of this paint all went to the cache, and the window must be left without an open
  // one.
  EXPECT_EQ(0, window_.clip_depth());
}

TEST_F(BoxWithChildTest, EveryTranslucentPaintRendersAfreshAndBlendsOnlyThePaintedPart) {
  box_.SetAlpha(128);
  box_.PaintBlended(&window_, kEverything);
  journal_->Clear();

  // The painted part meets the box in 30,10,50,40. Less the box's corner 10,10 this is 20,0,40,30
  // in the cache, the source of the blend. The child ends at 30, exactly where the painted part
  // starts, and right edges are exclusive, so it is skipped.
  box_.PaintBlended(&window_, {30, 0, 100, 100});
  // A translucent box without caching does not keep its context between paints, so the second
  // paint asks the factory again and draws into "cache2".
  EXPECT_EQ(2, factory_.get()->contexts_made());
  std::vector<std::string> lines = Drawing();
  // An assertion that ends the test, because front() and back() on an empty vector are undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("cache2 Resize 40,30 true", lines.front());
  // The child lies left of the painted part.
  EXPECT_THAT(Calls("DrawColor"), ElementsAre("cache2 DrawColor 10,10,50,40 ff102030 255"));
  EXPECT_EQ("window AlphaBlend 30,10,50,40 cache2 20,0,40,30 128", lines.back());
}

// With caching on and full alpha the cache holds the box's own drawing alone. It is blended first
// at 255, and then the child is drawn straight onto the window with its own clip, so a change in a
// child does not need the box's cache to be rendered again.
TEST_F(BoxWithChildTest, ACachedBoxPaintsItselfOnceUntilInvalidatedAndItsChildrenEveryTime) {
  box_.SetUseCache(true);
  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(Drawing(),
              ElementsAre("cache1 Resize 40,30 true",  //
                          "cache1 Clear",              //
                          "cache1 SetClip 0,0,40,30", "window SetRenderTransparent true",
                          "cache1 OffsetWindowOrg 10,10",
                          "cache1 DrawColor 10,10,50,40 ff102030 255", "cache1 SetWindowOrg 0,0",
                          "window SetRenderTransparent false",  //
                          "cache1 ClearClip",                   //
                          "cache1 GetDC", "window AlphaBlend 10,10,50,40 cache1 0,0,40,30 255",
                          "window SetClip 20,20,30,30",  //
                          "window OffsetWindowOrg 0,0", "window DrawColor 20,20,30,30 ff00ff00 255",
                          "window SetWindowOrg 0,0",  //
                          "window ClearClip"));

  journal_->Clear();
  // Nothing changed, so the box's fill is missing and its earlier picture is blended again, while
  // the child is filled anew.
  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(Calls("DrawColor"), ElementsAre("window DrawColor 20,20,30,30 ff00ff00 255"));
  EXPECT_THAT(Calls("AlphaBlend"),
              ElementsAre("window AlphaBlend 10,10,50,40 cache1 0,0,40,30 255"));

  journal_->Clear();
  // Invalidating marks the cached picture as out of date but keeps the context: the box is drawn
  // into "cache1" once more, and the factory's count stays at 1.
  box_.Invalidate();
  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(Calls("DrawColor"), ElementsAre("cache1 DrawColor 10,10,50,40 ff102030 255",
                                              "window DrawColor 20,20,30,30 ff00ff00 255"));
  EXPECT_EQ(1, factory_.get()->contexts_made());
}

// The box grows from 40 to 50 wide, so a cache of the old size could not cover it. The box's fill
// must appear again, now reaching 60, although the test never calls Invalidate itself.
TEST_F(BoxWithChildTest, ACachedBoxThatChangedSizeRendersItsCacheAgain) {
  box_.SetUseCache(true);
  box_.PaintBlended(&window_, kEverything);
  box_.SetPos({10, 10, 60, 40});
  // The box's layout placed the child anew.
  child_->SetPos({20, 20, 30, 30});
  journal_->Clear();

  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(Calls("DrawColor"), ElementsAre("cache1 DrawColor 10,10,60,40 ff102030 255",
                                              "window DrawColor 20,20,30,30 ff00ff00 255"));
}

// When no context can be had, painting gives up as a whole: neither the box nor its child falls
// back to drawing on the window.
TEST_F(BoxWithChildTest, WithoutARenderContextTheCachedAndTranslucentPathsDrawNothing) {
  struct Case {
    const char* name;
    int alpha;
    bool use_cache;
  } cases[] = {{"translucent", 128, false}, {"cached", 255, true}};
  for (const Case& c : cases) {
    box_.SetAlpha(c.alpha);
    box_.SetUseCache(c.use_cache);
    // From here the factory hands out no context, so GetCacheContext() returns null and both paths
    // have to cope with it.
    factory_.get()->set_fail(true);
    journal_->Clear();
    box_.PaintBlended(&window_, kEverything);
    EXPECT_THAT(journal_->lines(), IsEmpty()) << c.name;
    EXPECT_EQ(nullptr, box_.GetCacheContext()) << c.name;
  }
  // The box still has alpha 255 and caching on from the last case, so it is the cached path that
  // now meets a missing factory.
  ui::GlobalManager::SetRenderFactory(nullptr);
  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(journal_->lines(), IsEmpty());
}

// The context is created on first request and kept by the control. The second request returns the
// same pointer, and the count stays at 1.
TEST_F(ControlPaintTest, TheCacheContextIsMadeOnceThroughTheGlobalFactory) {
  ui::Control control;
  ui::IRenderContext* cache = control.GetCacheContext();
  ASSERT_NE(nullptr, cache);
  EXPECT_EQ(cache, control.GetCacheContext());
  EXPECT_EQ(1, factory_.get()->contexts_made());
}

// The clip flag decides about the rectangular clip and the border round about the rounded one,
// independently of each other. A round with one side above zero, such as 0,3, is enough. Each clip
// set is matched by one clear. At alpha 128 the clips go to the cache in its own coordinates, so
// 10,20,110,70 becomes 0,0,100,50.
TEST_F(ControlPaintTest, TheClipFlagAndTheBorderRoundClipTheControl) {
  struct Case {
    bool clip;
    SIZE round;
    int alpha;
    std::vector<std::string> clips;
  } cases[] = {
      {true, {0, 0}, 255, {"window SetClip 10,20,110,70", "window ClearClip"}},
      {false, {0, 0}, 255, {}},
      {true,
       {4, 4},
       255,
       {"window SetClip 10,20,110,70", "window SetRoundClip 10,20,110,70 4,4", "window ClearClip",
        "window ClearClip"}},
      {false, {0, 3}, 255, {"window SetRoundClip 10,20,110,70 0,3", "window ClearClip"}},
      {true,
       {4, 4},
       128,
       {"cache1 SetClip 0,0,100,50", "cache1 SetRoundClip 0,0,100,50 4,4", "cache1 ClearClip",
        "cache1 ClearClip"}},
  };
  for (const Case& c : cases) {
    journal_->Clear();
    PaintProbe control;
    control.SetPos({10, 20, 110, 70});
    control.set_clip(c.clip);
    control.SetBorderRound(c.round);
    control.SetAlpha(c.alpha);
    control.PaintBlended(&window_, kEverything);
    std::vector<std::string> clips;
    for (const std::string& line : journal_->lines()) {
      // Catches SetClip, SetRoundClip and ClearClip in one search, which keeps their relative
      // order.
      if (line.find("Clip") != std::string::npos)
        clips.push_back(line);
    }
    EXPECT_THAT(clips, ElementsAreArray(c.clips)) << "clip " << c.clip << " round " << c.round.cx
                                                  << "," << c.round.cy << " alpha " << c.alpha;
    EXPECT_EQ(0, window_.clip_depth());
  }
}

// On the window the origin moves by the offset itself, 3,-2. In a cache the control's corner is
// added, giving 10+3 and 20-2, so 13,18. Both end with the origin back at 0,0; otherwise whatever
// is drawn next would be shifted.
TEST_F(ControlPaintTest, TheRenderOffsetMovesTheOriginWhilePainting) {
  struct Case {
    int alpha;
    std::vector<std::string> origins;
  } cases[] = {
      {255, {"window OffsetWindowOrg 3,-2", "window SetWindowOrg 0,0"}},
      {128, {"cache1 OffsetWindowOrg 13,18", "cache1 SetWindowOrg 0,0"}},
  };
  for (const Case& c : cases) {
    journal_->Clear();
    ui::Control control;
    control.SetPos({10, 20, 110, 70});
    control.SetRenderOffsetX(3);
    control.SetRenderOffsetY(-2);
    control.SetAlpha(c.alpha);
    control.PaintBlended(&window_, kEverything);
    std::vector<std::string> origins;
    for (const std::string& line : journal_->lines()) {
      // Matches both OffsetWindowOrg and SetWindowOrg, so the move and the restoring are checked
      // as a pair.
      if (line.find("WindowOrg") != std::string::npos)
        origins.push_back(line);
    }
    EXPECT_THAT(origins, ElementsAreArray(c.origins)) << "alpha " << c.alpha;
  }
}

// A left or top line moves in by half its size rounded down, a right or bottom one by half rounded
// up. For size 3 and x from 10 to 110 that is 10+1=11 and 110-2=108. A line of size 1 stops one
// pixel short of the far edge, at 69 and not 70, while wider lines run to the edge. Four values
// give four separate lines even when they are equal; one value gives a single rectangle.
TEST_F(ControlPaintTest, BorderGeometry) {
  struct Case {
    // A list and not a map, because the attributes are applied in the order written, and the last
    // case depends on the uniform size being set before the side size.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> attributes;
    std::vector<std::string> lines;
  } cases[] = {
      {{{L"leftbordersize", L"1"}}, {"window DrawLine 10,20,10,69 1 ff0000ff"}},
      {{{L"topbordersize", L"1"}}, {"window DrawLine 10,20,109,20 1 ff0000ff"}},
      {{{L"rightbordersize", L"1"}}, {"window DrawLine 109,20,109,69 1 ff0000ff"}},
      {{{L"bottombordersize", L"1"}}, {"window DrawLine 10,69,109,69 1 ff0000ff"}},
      {{{L"bordersize", L"2,2,2,2"}},
       {"window DrawLine 11,20,11,70 2 ff0000ff", "window DrawLine 10,21,110,21 2 ff0000ff",
        "window DrawLine 109,20,109,70 2 ff0000ff", "window DrawLine 10,69,110,69 2 ff0000ff"}},
      {{{L"bordersize", L"3,3,3,3"}},
       {"window DrawLine 11,20,11,70 3 ff0000ff", "window DrawLine 10,21,110,21 3 ff0000ff",
        "window DrawLine 108,20,108,70 3 ff0000ff", "window DrawLine 10,68,110,68 3 ff0000ff"}},
      {{{L"bordersize", L"3"}, {L"borderround", L"4,4"}},
       {"window DrawRoundRect 11,21,108,68 4,4 3 ff0000ff"}},
      {{{L"bordersize", L"3"}}, {"window DrawRect 11,21,108,68 3 ff0000ff"}},
      {{{L"bordersize", L"2"}}, {"window DrawRect 11,21,109,69 2 ff0000ff"}},
      {{{L"bordersize", L"1"}}, {"window DrawRect 10,20,109,69 1 ff0000ff"}},
      {{{L"bordersize", L"0"}}, {}},
      // Side sizes, once any is set, take the place of the uniform size.
      {{{L"bordersize", L"3"}, {L"leftbordersize", L"1"}},
       {"window DrawLine 10,20,10,69 1 ff0000ff"}},
  };
  for (const Case& c : cases) {
    journal_->Clear();
    ui::Control control;
    control.SetPos({10, 20, 110, 70});
    control.SetAttribute(L"bordercolor", L"blue");
    std::string name;
    for (const auto& [word, value] : c.attributes) {
      control.SetAttribute(word, value);
      name += tbase::UTF16ToUTF8(word) + "=" + tbase::UTF16ToUTF8(value) + " ";
    }
    control.Paint(&window_, kEverything);
    EXPECT_THAT(Drawing(), ElementsAreArray(c.lines)) << name;
  }
}

// The size of 2 would be enough to draw a border, so it is the colour lookup that prevents it. An
// unknown name behaves like an empty one and does not fall back to another colour.
TEST_F(ControlPaintTest, ABorderWithoutAKnownColourIsNotDrawn) {
  for (const wchar_t* colour : {L"", L"unknown"}) {
    journal_->Clear();
    ui::Control control;
    control.SetPos({10, 20, 110, 70});
    control.SetAttribute(L"bordercolor", colour);
    control.SetAttribute(L"bordersize", L"2");
    control.Paint(&window_, kEverything);
    EXPECT_THAT(Drawing(), IsEmpty()) << tbase::UTF16ToUTF8(colour);
  }
}

// Painting changes the control here. A failed load resets the image and empties the two state
// image paths, so the next paint finds no file name to try again.
TEST_F(ControlPaintTest, AnImageThatDoesNotLoadDrawsNothingAndIsForgotten) {
  ui::Control control;
  control.SetPos({10, 20, 110, 70});
  // The fade differs from the default on purpose: reading 255 afterwards shows that the whole
  // image was reset and not just its file name.
  control.SetBkImage(L"file='missing.png' fade='80'");
  control.SetAttribute(L"normalimage", L"missing.png");
  control.SetAttribute(L"forenormalimage", L"missing.png");

  control.Paint(&window_, kEverything);
  EXPECT_THAT(Drawing(), IsEmpty());
  const ui::Image& background = control.GetBkImage();
  EXPECT_EQ(L"", background.file_name);
  EXPECT_EQ(L"", background.attribute_text);
  EXPECT_EQ(255, background.fade);
  ui::StateImageMap& images = control.GetStateImages();
  EXPECT_EQ(L"", images.GetImagePath(ui::kStateImageBk, ui::kControlStateNormal));
  EXPECT_EQ(L"", images.GetImagePath(ui::kStateImageFore, ui::kControlStateNormal));
}

// The three calls go through the checks in order. An empty file name and a null context are turned
// away before any load is tried, so the name survives the null context. The last call does try,
// fails, and clears the name.
TEST_F(ControlPaintTest, DrawImageIsFalseWithoutAFileOrAContext) {
  ui::Control control;
  ui::Image image;
  EXPECT_FALSE(control.DrawImage(&window_, image));
  image.file_name = L"missing.png";
  EXPECT_FALSE(control.DrawImage(nullptr, image));
  EXPECT_EQ(L"missing.png", image.file_name);
  EXPECT_FALSE(control.DrawImage(&window_, image));
  EXPECT_EQ(L"", image.file_name);
  EXPECT_THAT(journal_->lines(), IsEmpty());
}

// A destination of 0,0,26,26 shifted by the corner 10,20 becomes 10,20,36,46. The value -1 means
// unset, and in the third case one such side is enough to fall back to the whole control or image.
// Other negative values are real offsets: -5,-5 leads to 5,15. A source of all zeros is taken
// literally and stays empty.
TEST(ImageRectTest, TheDestIsRelativeToTheControlAndTheSourceDefaultsToTheWholeImage) {
  const RECT position = {10, 20, 110, 70};
  struct Case {
    RECT dest;
    RECT source;
    RECT drawn_dest;
    RECT drawn_source;
  } cases[] = {
      {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {10, 20, 110, 70}, {0, 0, 40, 30}},
      {{0, 0, 26, 26}, {1, 2, 3, 4}, {10, 20, 36, 46}, {1, 2, 3, 4}},
      {{5, -1, 15, 25}, {-1, 0, 10, 10}, {10, 20, 110, 70}, {0, 0, 40, 30}},
      {{-5, -5, 105, 55}, {0, 0, 0, 0}, {5, 15, 115, 75}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ui::Image image;
    image.dest = c.dest;
    image.source = c.source;
    // The rectangles are compared as text because RECT has no equality operator, and a failure
    // then prints readable numbers.
    EXPECT_EQ(test::Text(c.drawn_dest), test::Text(ui::ImageDestRect(image, position)))
        << test::Text(c.dest);
    EXPECT_EQ(test::Text(c.drawn_source), test::Text(ui::ImageSourceRect(image, 40, 30)))
        << test::Text(c.source);
  }
}

// Delays count hundredths of a second. Values up to 2, negatives included, become 100 ms; 3 and 4
// would give 30 and 40 and are raised to 50; from 5 on the delay is multiplied by ten. INT_MAX
// stays INT_MAX where the multiplication would overflow.
TEST(AnimatedImageTest, ShortFrameDelaysAreSlowedDown) {
  struct Case {
    int delay;
    int milliseconds;
  } cases[] = {{0, 100},  {1, 100},  {2, 100},           {3, 50},    {4, 50}, {5, 50}, {7, 70},
               {10, 100}, {-3, 100}, {INT_MAX, INT_MAX}, {100, 1000}};
  for (const Case& c : cases)
    EXPECT_EQ(c.milliseconds, ui::FrameDelayMilliseconds(c.delay)) << c.delay;
}

// A count of -1 has no limit. A positive count allows playing while loops_played is below it, so 3
// allows play after two loops and stops after three. With 0 the frames do not start but may go on
// if they are already playing.
TEST(AnimatedImageTest, ThePlayCountSaysWhetherTheFramesMayPlay) {
  struct Case {
    int play_count;
    bool playing;
    int loops_played;
    bool plays;
  } cases[] = {
      {-1, false, 0, true}, {-1, true, 50, true}, {0, false, 0, false}, {0, true, 3, true},
      {1, false, 0, true},  {1, true, 1, false},  {3, true, 2, true},   {3, true, 3, false},
  };
  for (const Case& c : cases) {
    ui::Image image;
    image.play_count = c.play_count;
    image.playing = c.playing;
    image.loops_played = c.loops_played;
    EXPECT_EQ(c.plays, ui::CanPlayFrames(image))
        << "count " << c.play_count << " playing " << c.playing << " loops " << c.loops_played;
  }
}

// By the table in the test above, a count of 1 with no loops played may play, so it is not the
// count that keeps this image still. Stopping at the last frame must also leave the index at 0.
TEST_F(ControlPaintTest, AStillBackgroundHasNoAnimationToStartOrStop) {
  ui::Control control;
  control.SetBkImage(L"file='still.png' playcount='1'");
  control.GifFrameStep();
  EXPECT_FALSE(control.GetBkImage().playing);
  control.StopGifPlay(ui::kGifFrameLast);
  EXPECT_EQ(0, control.GetBkImage().current_frame);
}

// Handlers of one key run in the order attached. The first returns false, which keeps the second
// from running, and the one under key 2 is not asked at all. The event is made for the handlers
// alone: it has no type, time or parameter, just the sender.
TEST_F(ControlPaintTest, ThePlayEndRunsTheGifHandlersOfKeyOneUntilOneSaysFalse) {
  ui::Control control;
  std::vector<std::string> calls;
  control.AttachGifEvent(2, [&](ui::EventArgs*) {
    calls.push_back("other key");
    return true;
  });
  control.AttachGifEvent(ui::kGifEventPlayEnd, [&](ui::EventArgs* args) {
    calls.push_back("first");
    EXPECT_EQ(ui::kEventNone, args->Type);
    EXPECT_EQ(&control, args->Sender);
    EXPECT_EQ(0u, args->Timestamp);
    EXPECT_EQ(0u, args->WParam);
    return false;
  });
  control.AttachGifEvent(ui::kGifEventPlayEnd, [&](ui::EventArgs*) {
    calls.push_back("second");
    return true;
  });
  control.OnGifPlayEnd();
  EXPECT_THAT(calls, ElementsAre("first"));
}

// The first handler returns true, which would normally let the next one run. That the counter
// stays at 0 therefore shows the loop noticed the deletion and did not touch the control's handler
// list again.
TEST_F(ControlPaintTest, AGifHandlerMayDeleteItsControl) {
  auto* control = new ui::Control;
  int later_handlers = 0;
  // The pointer is captured by value and not used after the delete, since deleting the control may
  // destroy this closure with it.
  control->AttachGifEvent(ui::kGifEventPlayEnd, [control](ui::EventArgs*) {
    delete control;
    return true;
  });
  control->AttachGifEvent(ui::kGifEventPlayEnd, [&](ui::EventArgs*) {
    ++later_handlers;
    return true;
  });
  control->OnGifPlayEnd();
  EXPECT_EQ(0, later_handlers);
}

// Three children of a box at (0, 0, 100, 100), each with its own colour.
class BoxChildrenPaintTest : public ControlPaintTest {
 protected:
  // The second child overlaps both others, the first from 25 to 50 and the third from 50 to 75, so
  // the paint order decides what is seen there.
  BoxChildrenPaintTest() {
    box_.SetPos({0, 0, 100, 100});
    first_ = AddChild({0, 0, 50, 50}, L"opaque");
    second_ = AddChild({25, 25, 75, 75}, L"green");
    third_ = AddChild({50, 50, 100, 100}, L"blue");
  }

  ui::Control* AddChild(RECT position, const wchar_t* colour) {
    auto* child = new ui::Control;
    box_.Add(child);
    child->SetPos(position);
    child->SetAttribute(L"bkcolor", colour);
    return child;
  }

  ui::Box box_{new ui::Layout};
  ui::Control* first_;
  ui::Control* second_;
  ui::Control* third_;
};

TEST_F(BoxChildrenPaintTest, ChildrenPaintInListOrderSoLaterOnesCoverEarlierOnes) {
  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(Calls("DrawColor"), ElementsAre("window DrawColor 0,0,50,50 ff102030 255",
                                              "window DrawColor 25,25,75,75 ff00ff00 255",
                                              "window DrawColor 50,50,100,100 ff0000ff 255"));

  journal_->Clear();
  // Swapping the ends turns the order into third, second, first. The positions do not change, so
  // the same three fills come out reversed.
  box_.SwapChild(first_, third_);
  box_.PaintBlended(&window_, kEverything);
  EXPECT_THAT(Calls("DrawColor"), ElementsAre("window DrawColor 50,50,100,100 ff0000ff 255",
                                              "window DrawColor 25,25,75,75 ff00ff00 255",
                                              "window DrawColor 0,0,50,50 ff102030 255"));
}

// The hidden child would meet the painted part, and the third one starts at 50, beyond its edge at
// 40. The first child is clipped to its full rectangle, while its opaque fill is trimmed to
// 0,0,40,40.
TEST_F(BoxChildrenPaintTest, HiddenChildrenAndChildrenOutsideThePaintedPartAreSkipped) {
  second_->SetVisible(false);
  // PaintChildren is called directly, which leaves the box's own steps out of the journal.
  box_.PaintChildren(&window_, {0, 0, 40, 40});
  EXPECT_THAT(Drawing(),
              ElementsAre("window SetClip 0,0,50,50",  //
                          "window OffsetWindowOrg 0,0", "window DrawColor 0,0,40,40 ff102030 255",
                          "window SetWindowOrg 0,0",  //
                          "window ClearClip"));
}

// The added child covers 150 to 250 and so does meet the painted part. The box ends at 100 and
// does not, and that settles the matter before any child is looked at.
TEST_F(BoxChildrenPaintTest, NothingIsPaintedWhenThePaintedPartMissesTheBox) {
  // Outside the box, where the painted part is.
  AddChild({150, 150, 250, 250}, L"green");
  box_.PaintChildren(&window_, {200, 200, 300, 300});
  EXPECT_THAT(journal_->lines(), IsEmpty());
}

}  // namespace
