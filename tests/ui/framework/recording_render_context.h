/*
 * Lets a test paint through the render interfaces and then compare lines of text instead of
 * pixels. A context turns the arguments of a call into text with the small Text and Hex helpers
 * and hands the line to the journal, which puts the context's name in front. The journal also maps
 * device contexts and images to names, so a blit reads as coming from cache1 and not from an
 * address. A test makes the journal first, then a window context on it and, where the painting
 * code creates contexts of its own, a scope that installs the recording factory globally.
 */
#pragma once

// Render contexts that draw nothing and write down every call, in order, into one journal that
// all contexts of a test share: each line is the context's name, the call and its arguments, such
// as "window DrawColor 0,0,10,10 ff00ff00 255"; names and texts are quoted. They keep what the real
// ones keep (size, window origin, the render-transparent flag, nested clips), so the painting code
// sees the answers it would get. The factory hands out contexts named cache1, cache2, ... and can
// be told to fail.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/code_page_conversion.h"
#include "ui/core/global_manager.h"
#include "ui/render/render_context.h"
#include "ui/render/render_factory.h"

namespace test {

// Prints the four edges as left, top, right, bottom, not as position and size.
inline std::string Text(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

inline std::string Text(POINT point) {
  return std::to_string(point.x) + "," + std::to_string(point.y);
}

// Pads to eight digits, so 255 becomes 000000ff and colours, flags and raster operations line up
// in expected texts. Eight digits and the terminating zero fit well within the buffer.
inline std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(value));
  return text;
}

// An int would also convert to this overload and print as true or false, so numbers have to go
// through std::to_string.
inline std::string Text(bool value) {
  return value ? "true" : "false";
}

// One journal serves several contexts, which is what makes the order of calls between, say, a
// cache and the window visible.
class RenderJournal {
 public:
  void Record(const std::string& context, const std::string& call) {
    lines_.push_back(context + " " + call);
  }
  // A reference to the live list: lines recorded or cleared later show through it, so copy it to
  // keep a snapshot.
  const std::vector<std::string>& lines() const { return lines_; }
  // Drops the lines only. The names of device contexts and images stay, so contexts made earlier
  // still print correctly in the next case.
  void Clear() { lines_.clear(); }

  // Makes up a handle that serves only as a key for NameOf and must not reach a GDI call. Entries
  // are not removed, so the growing map size gives a new value each time: the first context gets
  // 0x1000, the second 0x1001. The base keeps the handle from being null.
  HDC NewDC(const std::string& name) {
    HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000 + dc_names_.size()));
    dc_names_[dc] = name;
    return dc;
  }
  // Uses find because operator[] would add an entry and cannot be called on a const map. A handle
  // that NewDC did not give out, null included, reads unknown-dc.
  std::string NameOf(HDC dc) const {
    auto found = dc_names_.find(dc);
    return found == dc_names_.end() ? "unknown-dc" : found->second;
  }

  // Shown in place of "image" where the GDI+ image is drawn, so a test can tell frames apart.
  void NameImage(const Gdiplus::Image* image, const std::string& name) {
    image_names_[image] = name;
  }
  // Null and unnamed images get different words, so a test sees a missing image without having to
  // name the others.
  std::string ImageName(const Gdiplus::Image* image) const {
    if (!image)
      return "null";
    auto found = image_names_.find(image);
    return found == image_names_.end() ? "image" : found->second;
  }

 private:
  std::vector<std::string> lines_;
  std::map<HDC, std::string> dc_names_;
  // Keyed by address and without ownership: a name outlives its image and would also apply to a
  // later image at the same address.
  std::map<const Gdiplus::Image*, std::string> image_names_;
};

// Keeps just enough state to answer the painting code. Queries such as GetWidth are recorded too,
// so a test that compares the whole journal has to expect them as well as the drawing calls.
class RecordingRenderContext : public ui::IRenderContext {
 public:
  // The journal must not be null, because the handle is requested from it right here. The last
  // initializer reads the members, not the parameters, which have been moved from by then.
  RecordingRenderContext(std::string name, std::shared_ptr<RenderJournal> journal)
      : name_(std::move(name)), journal_(std::move(journal)), dc_(journal_->NewDC(name_)) {}

  const std::string& name() const { return name_; }
  // Clips set minus clips cleared, read without leaving a line in the journal. Zero after painting
  // means the calls were balanced; a negative value means ClearClip was called too often.
  int clip_depth() const { return clip_depth_; }

  HDC GetDC() override {
    Record("GetDC");
    return dc_;
  }
  // Returns true only when a new surface would be needed. On a fresh context, Resize to 10,10
  // gives true and the same call again gives false; after DetachBitmap it gives true once more,
  // though the size has not changed. The flipped argument is recorded but plays no part in the
  // comparison.
  bool Resize(int width, int height, bool flipped) override {
    Record("Resize " + std::to_string(width) + "," + std::to_string(height) + " " + Text(flipped));
    if (has_surface_ && width == width_ && height == height_)
      return false;
    has_surface_ = true;
    width_ = width;
    height_ = height;
    return true;
  }
  void Clear() override { Record("Clear"); }
  // The call is recorded under this context's name; the clone then writes to the same journal as,
  // for example, cache1-clone, with a handle of its own. Size and surface state carry over, while
  // window origin, clip depth and the transparent flag start from their defaults. The factory's
  // count of contexts does not change.
  std::unique_ptr<ui::IRenderContext> Clone() override {
    Record("Clone");
    auto clone = std::make_unique<RecordingRenderContext>(name_ + "-clone", journal_);
    clone->width_ = width_;
    clone->height_ = height_;
    clone->has_surface_ = has_surface_;
    return clone;
  }
  HBITMAP DetachBitmap() override {
    Record("DetachBitmap");
    // Width and height keep their values, so this flag alone makes the next Resize to the same
    // size return true.
    has_surface_ = false;
    return nullptr;
  }
  // There are no pixels behind the context, so callers get null whatever size was set.
  BYTE* GetBits() override {
    Record("GetBits");
    return nullptr;
  }
  int GetWidth() override {
    Record("GetWidth");
    return width_;
  }
  int GetHeight() override {
    Record("GetHeight");
    return height_;
  }
  void ClearAlpha(const RECT& dirty, int alpha) override {
    Record("ClearAlpha " + Text(dirty) + " " + std::to_string(alpha));
  }
  void RestoreAlpha(const RECT& dirty, const RECT& shadow_padding, int alpha) override {
    Record("RestoreAlpha " + Text(dirty) + " " + Text(shadow_padding) + " " +
           std::to_string(alpha));
  }
  bool IsRenderTransparent() const override {
    // Goes to the journal directly because the private Record is not const. The same holds for
    // GetWindowOrg.
    journal_->Record(name_, "IsRenderTransparent");
    return transparent_;
  }
  // Returns the previous value, so a caller can put it back when it has finished.
  bool SetRenderTransparent(bool transparent) override {
    Record("SetRenderTransparent " + Text(transparent));
    return std::exchange(transparent_, transparent);
  }
  // Save and Restore are only recorded: they do not bring back the origin, the clip depth or the
  // transparent flag.
  void Save() override { Record("Save"); }
  void Restore() override { Record("Restore"); }
  // Moves the origin by the offset and returns where it was. From 5,5 an offset of 3,-2 returns
  // 5,5 and leaves 8,3; passing the returned point to SetWindowOrg undoes the move.
  POINT OffsetWindowOrg(POINT offset) override {
    Record("OffsetWindowOrg " + Text(offset));
    POINT old = origin_;
    origin_.x += offset.x;
    origin_.y += offset.y;
    return old;
  }
  POINT SetWindowOrg(POINT origin) override {
    Record("SetWindowOrg " + Text(origin));
    return std::exchange(origin_, origin);
  }
  POINT GetWindowOrg() const override {
    journal_->Record(name_, "GetWindowOrg");
    return origin_;
  }
  // Only the number of open clips is kept, not their areas, so drawing outside a clip is recorded
  // like any other.
  void SetClip(const RECT& rect) override {
    Record("SetClip " + Text(rect));
    ++clip_depth_;
  }
  void SetRoundClip(const RECT& rect, int width, int height) override {
    Record("SetRoundClip " + Text(rect) + " " + std::to_string(width) + "," +
           std::to_string(height));
    ++clip_depth_;
  }
  void ClearClip() override {
    Record("ClearClip");
    --clip_depth_;
  }

  BOOL BitBlt(int x,
              int y,
              int width,
              int height,
              HDC source,
              int source_x,
              int source_y,
              DWORD raster_operation) override {
    // The target is written as edges, not as a size: x 10, y 20, width 30, height 40 reads
    // 10,20,40,60. The source handle is printed as the name of the context that owns it, and the
    // source point follows it.
    Record("BitBlt " + Text(RECT{x, y, x + width, y + height}) + " " + journal_->NameOf(source) +
           " " + Text(POINT{source_x, source_y}) + " " + Hex(raster_operation));
    return TRUE;
  }
  bool AlphaBlend(int x,
                  int y,
                  int width,
                  int height,
                  HDC source,
                  int source_x,
                  int source_y,
                  int source_width,
                  int source_height,
                  BYTE alpha) override {
    // Source and target are both written as edges, so a stretched blend shows as two rectangles of
    // different size. The alpha is a BYTE, which std::to_string prints as a number, not as a
    // character.
    Record("AlphaBlend " + Text(RECT{x, y, x + width, y + height}) + " " +
           journal_->NameOf(source) + " " +
           Text(RECT{source_x, source_y, source_x + source_width, source_y + source_height}) + " " +
           std::to_string(alpha));
    return true;
  }
  void DrawImage(const RECT& paint,
                 HBITMAP bitmap,
                 bool has_alpha,
                 const RECT& dest,
                 const RECT& source,
                 const RECT& corner,
                 BYTE fade,
                 bool xtiled,
                 bool ytiled) override {
    // A bitmap is only told apart from null; unlike GDI+ images, bitmaps have no names here.
    Record("DrawImage " + Text(paint) + " " + (bitmap ? "bitmap" : "null") + " " + Text(has_alpha) +
           " " + ImageArguments(dest, source, corner, fade, xtiled, ytiled));
  }
  void DrawImageGdiPlus(const RECT& paint,
                        Gdiplus::Image* image,
                        const RECT& dest,
                        const RECT& source,
                        const RECT& corner,
                        BYTE fade,
                        bool xtiled,
                        bool ytiled) override {
    Record("DrawImageGdiPlus " + Text(paint) + " " + journal_->ImageName(image) + " " +
           ImageArguments(dest, source, corner, fade, xtiled, ytiled));
  }
  void DrawColorByName(const RECT& rect, const std::wstring& name, BYTE alpha) override {
    Record("DrawColorByName " + Text(rect) + " '" + tbase::UTF16ToUTF8(name) + "' " +
           std::to_string(alpha));
  }
  void DrawColor(const RECT& rect, DWORD color, BYTE alpha) override {
    Record("DrawColor " + Text(rect) + " " + Hex(color) + " " + std::to_string(alpha));
  }
  void DrawLineWithPen(ui::IPen* /*pen*/, int x1, int y1, int x2, int y2) override {
    // RECT merely carries the two end points in the order given, so a line drawn leftwards keeps
    // its larger x first. The pen leaves no trace in the journal.
    Record("DrawLineWithPen " + Text(RECT{x1, y1, x2, y2}));
  }
  void DrawLine(const RECT& rect, int width, DWORD color) override {
    Record("DrawLine " + Text(rect) + " " + std::to_string(width) + " " + Hex(color));
  }
  void DrawBezier(ui::IPen* /*pen*/, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
      override {
    // The four points are written as two groups, the first two points and then the last two.
    Record("DrawBezier " + Text(RECT{x1, y1, x2, y2}) + " " + Text(RECT{x3, y3, x4, y4}));
  }
  void DrawRect(const RECT& rect, int width, DWORD color) override {
    Record("DrawRect " + Text(rect) + " " + std::to_string(width) + " " + Hex(color));
  }
  void DrawRoundRect(const RECT& rect, const SIZE& round, int width, DWORD color) override {
    Record("DrawRoundRect " + Text(rect) + " " + std::to_string(round.cx) + "," +
           std::to_string(round.cy) + " " + std::to_string(width) + " " + Hex(color));
  }
  void DrawText(const RECT& rect,
                const std::wstring& text,
                DWORD color,
                const std::wstring& font_id,
                UINT flags,
                BYTE alpha,
                bool line_limit) override {
    Record("DrawText " + Text(rect) + " '" + tbase::UTF16ToUTF8(text) + "' " + Hex(color) + " '" +
           tbase::UTF16ToUTF8(font_id) + "' " + Hex(flags) + " " + std::to_string(alpha) + " " +
           Text(line_limit));
  }
  void DrawTextWithEffect(const RECT& rect,
                          const std::wstring& text,
                          DWORD color,
                          const std::wstring& font_id,
                          UINT flags,
                          ui::ITextEffect* /*effect*/,
                          bool line_limit) override {
    Record("DrawTextWithEffect " + Text(rect) + " '" + tbase::UTF16ToUTF8(text) + "' " +
           Hex(color) + " '" + tbase::UTF16ToUTF8(font_id) + "' " + Hex(flags) + " " +
           Text(line_limit));
  }
  void DrawEllipse(const RECT& rect, int width, DWORD color) override {
    Record("DrawEllipse " + Text(rect) + " " + std::to_string(width) + " " + Hex(color));
  }
  void FillEllipse(const RECT& rect, DWORD color) override {
    Record("FillEllipse " + Text(rect) + " " + Hex(color));
  }
  // Answers one by one pixel for any text, font and width, so layout built on it does not depend
  // on installed fonts.
  RECT MeasureText(const std::wstring& text,
                   const std::wstring& font_id,
                   UINT flags,
                   int width) override {
    Record("MeasureText '" + tbase::UTF16ToUTF8(text) + "' '" + tbase::UTF16ToUTF8(font_id) + "' " +
           Hex(flags) + " " + std::to_string(width));
    return {0, 0, 1, 1};
  }
  // Paths are recorded by call name only, so a test can check that one was drawn but not its
  // shape.
  void DrawPath(const ui::IPath* /*path*/, const ui::IPen* /*pen*/) override { Record("DrawPath"); }
  void FillPath(const ui::IPath* /*path*/, const ui::IBrush* /*brush*/) override {
    Record("FillPath");
  }

 private:
  // Shared by both image calls, so their lines end in the same order of fields: target, source,
  // corner, fade, then tiling in x and in y.
  static std::string ImageArguments(const RECT& dest,
                                    const RECT& source,
                                    const RECT& corner,
                                    BYTE fade,
                                    bool xtiled,
                                    bool ytiled) {
    return Text(dest) + " " + Text(source) + " " + Text(corner) + " " + std::to_string(fade) + " " +
           Text(xtiled) + " " + Text(ytiled);
  }
  void Record(const std::string& call) { journal_->Record(name_, call); }

  // The order of the first three members matters: they are initialized as declared, and dc_ is
  // obtained through journal_ with name_.
  std::string name_;
  std::shared_ptr<RenderJournal> journal_;
  HDC dc_;
  bool has_surface_ = false;
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  POINT origin_ = {0, 0};
  int clip_depth_ = 0;
};

// Only render contexts; the other objects are not drawn with here.
class RecordingRenderFactory : public ui::IRenderFactory {
 public:
  explicit RecordingRenderFactory(std::shared_ptr<RenderJournal> journal)
      : journal_(std::move(journal)) {}

  int contexts_made() const { return contexts_made_; }
  // Holds for later calls until it is switched back; contexts already handed out go on working.
  void set_fail(bool fail) { fail_ = fail; }

  std::unique_ptr<ui::IPen> CreatePen(DWORD /*color*/, int /*width*/) override { return nullptr; }
  std::unique_ptr<ui::IBrush> CreateBrushFromBitmap(HBITMAP /*bitmap*/) override { return nullptr; }
  std::unique_ptr<ui::IBrush> CreateBrush(DWORD /*color*/) override { return nullptr; }
  std::unique_ptr<ui::IMatrix> CreateMatrix() override { return nullptr; }
  std::unique_ptr<ui::IPath> CreatePath() override { return nullptr; }
  std::unique_ptr<ui::IBitmap> CreateBitmap() override { return nullptr; }
  std::unique_ptr<ui::IRenderContext> CreateRenderContext() override {
    // Tested before the count goes up, so a refused call uses no number: after cache1 and a
    // failure, the next context is cache2.
    if (fail_)
      return nullptr;
    ++contexts_made_;
    return std::make_unique<RecordingRenderContext>("cache" + std::to_string(contexts_made_),
                                                    journal_);
  }
  std::unique_ptr<ui::ITextEffect> CreateTextEffect() override { return nullptr; }

 private:
  std::shared_ptr<RenderJournal> journal_;
  int contexts_made_ = 0;
  bool fail_ = false;
};

// A recording factory as the global one for a test's lifetime.
class ScopedRecordingFactory {
 public:
  // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. The
  // global manager then owns the factory, and get() is meant for use within this scope only.
  explicit ScopedRecordingFactory(std::shared_ptr<RenderJournal> journal) {
    auto factory = std::make_unique<RecordingRenderFactory>(std::move(journal));
    factory_ = factory.get();
    ui::GlobalManager::SetRenderFactory(std::move(factory));
  }
  // Leaves null as the global factory, not the one set before, so these scopes do not nest.
  ~ScopedRecordingFactory() { ui::GlobalManager::SetRenderFactory(nullptr); }
  ScopedRecordingFactory(const ScopedRecordingFactory&) = delete;
  ScopedRecordingFactory& operator=(const ScopedRecordingFactory&) = delete;

  RecordingRenderFactory* get() const { return factory_; }

 private:
  RecordingRenderFactory* factory_;
};

}  // namespace test
