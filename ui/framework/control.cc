/*
 * Measures, places, shows, focuses and finds a control, and turns image names into files.
 * MeasureSize answers how large the control wants to be, and SetPos stores the rectangle it is
 * given, runs the resize handlers and repaints what the ancestors leave visible. Methods that can
 * run handlers take a weak flag first, because a handler may delete the control. Once that flag
 * has expired, they and their callers return without touching a member.
 */
#include "ui/framework/control.h"

#include <algorithm>
#include <utility>

#include "base/code_page_conversion.h"
#include "base/file_path.h"
#include "base/string_util.h"
#include "platform/win32/clock.h"
#include "platform/win32/file_api.h"
#include "ui/core/current_channel.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"
#include "ui/core/language_table.h"
#include "ui/core/resource_path.h"
#include "ui/core/resource_zip.h"
#include "ui/framework/box.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

// In the open resource zip when there is one, else on disk.
bool ResourceExists(const std::wstring& path) {
  // With a zip open the disk is not consulted: a file that exists only on disk counts as absent.
  if (CurrentResourceZip())
    return FindZipItem(GlobalManager::GetZipFilePath(path), nullptr, nullptr) == kZipOk;
  return PathFileExistsW(path.c_str()) != FALSE;
}

// bk.png in the language "ja" is bk_ja.png; the plain path when that file does not exist.
std::wstring LanguageVariant(const std::wstring& path) {
  const std::wstring& language = GlobalManager::GetLanguage();
  // The last dot splits the path, so a.b.png in "ja" is looked for as a.b_ja.png.
  size_t dot = path.rfind(L'.');
  if (language.empty() || dot == std::wstring::npos)
    return path;
  std::wstring candidate = path.substr(0, dot) + L"_" + language + L"." + path.substr(dot + 1);
  if (!ResourceExists(candidate))
    return path;
  return candidate;
}

// An auto dimension starts at the image's size, DPI-scaled, or at 0 without an image; the text
// may widen it.
SIZE SizeBeforeText(SIZE fixed, const ImageInfo* image) {
  // At 150 % scaling, an auto width with a fixed height of 40 and a 20 by 10 image give 30 by 40.
  const DpiScale& scale = DpiScale::GetInstance();
  SIZE size = fixed;
  if (fixed.cx == kDimensionAuto)
    size.cx = image ? scale.ScaleInt(image->width) : 0;
  if (fixed.cy == kDimensionAuto)
    size.cy = image ? scale.ScaleInt(image->height) : 0;
  return size;
}

}  // namespace

Control::Control() {
  state_colours_.SetControl(this);
  state_images_.SetOwner(this);
  animations_.Init(this);
}

Control::~Control() {
  if (window_)
    window_->ForgetControl(this);
}

void Control::SetWindowAndParent(Window* window, Box* parent, bool init) {
  PlaceHolder::SetWindowAndParent(window, parent, init);
}

// Two fixed dimensions are returned at once. Otherwise the last result is reused until re_measure_
// is set again; a different available size alone does not cause new measuring.
SIZE Control::MeasureSize(SIZE available) {
  bool auto_width = fixed_size_.cx == kDimensionAuto;
  bool auto_height = fixed_size_.cy == kDimensionAuto;
  if (!auto_width && !auto_height)
    return fixed_size_;
  if (!re_measure_)
    return measured_size_;

  Image* sizing_image = GetSizingImage();
  if (sizing_image && IsCompleteRect(sizing_image->source)) {
    // A source rectangle is the control's size for good: it stops being auto-sized.
    const RECT& source = sizing_image->source;
    // A source of (10, 10, 42, 34) gives 32 by 24. Both dimensions are replaced, even when only
    // one of them was auto.
    int width = source.right - source.left;
    int height = source.bottom - source.top;
    if (width != fixed_size_.cx)
      SetFixedWidth(width);
    if (height != fixed_size_.cy)
      SetFixedHeight(height);
    return fixed_size_;
  }
  if (sizing_image)
    LoadImageInfo(*sizing_image);
  SIZE size = SizeBeforeText(fixed_size_, sizing_image ? sizing_image->image_info.get() : nullptr);

  // Cleared before the call, because MeasureText gets the flag by reference and may set it again
  // to be asked next time.
  re_measure_ = false;
  SIZE text = MeasureText(available, re_measure_);
  if (auto_width)
    size.cx = std::max(size.cx, text.cx);
  if (auto_height)
    size.cy = std::max(size.cy, text.cy);
  measured_size_ = size;
  return size;
}

// position_ is stored with the window's shadow included. With a shadow padding of 10 on the left,
// a stored left of 30 is reported as 20 unless the caller asks for the shadow.
RECT Control::GetPos(bool include_shadow) const {
  if (include_shadow || !window_ || !window_->IsShadowAttached())
    return position_;
  RECT padding = window_->GetShadowPadding();
  return MovedRect(position_, -padding.left, -padding.top);
}

// An inverted rectangle collapses to zero width or height at its left or top edge. An unchanged
// one only settles the pending arrangement, with no event and no repaint.
void Control::SetPos(RECT rect) {
  rect.right = std::max(rect.right, rect.left);
  rect.bottom = std::max(rect.bottom, rect.top);
  if (IsSameRect(rect, position_)) {
    arrange_pending_ = false;
    return;
  }
  // A control that had no area yet has no old place to repaint, so the new rectangle stands in for
  // it.
  RECT old_position = IsEmptyArea(position_) ? rect : position_;
  position_ = rect;
  if (!window_)
    return;
  // A handler that calls SetPos again gets here with inside_set_pos_ set, so the nested call moves
  // the control without sending another resize event.
  if (!inside_set_pos_ && !SendResizeEvent())
    return;
  arrange_pending_ = false;
  // The union also covers the area the control has just left, which would otherwise keep its old
  // picture.
  InvalidateInsideAncestors(UnitedRect(old_position, rect));
}

// Needs a window, which SetPos checks before calling.
bool Control::SendResizeEvent() {
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  inside_set_pos_ = true;
  EventArgs args;
  args.Type = kEventResize;
  args.Sender = this;
  args.Timestamp = GetTickCount();
  args.MousePoint = window_->GetLastMousePos();
  DispatchEvent(args);
  // The control is gone, so even resetting inside_set_pos_ would write to freed memory.
  if (alive.expired())
    return false;
  inside_set_pos_ = false;
  return true;
}

void Control::InvalidateInsideAncestors(const RECT& rect) {
  if (!window_)
    return;
  // Scrolled content appears shifted back by the offset: a top of 100 with an offset of 30 is
  // repainted at 70.
  SIZE offset = GetScrollOffset();
  RECT visible = MovedRect(rect, -offset.cx, -offset.cy);
  if (IsEmptyArea(visible))
    return;
  // Each ancestor cuts the rectangle further; when one leaves nothing of it, no repaint is
  // requested.
  for (const Box* box = parent_; box; box = box->GetParent()) {
    if (!IntersectedRect(visible, box->GetPos(true), visible))
      return;
  }
  window_->Invalidate(visible);
}

// The plain background image takes precedence over the background state images.
Image* Control::GetSizingImage() {
  if (!background_image_.file_name.empty())
    return &background_image_;
  return state_images_.GetSizingImage(kStateImageBk);
}

// A literal text wins over the id. The id is looked up on each call, so the result follows the
// language table's present content.
std::wstring Control::GetToolTipText() const {
  if (!tool_tip_text_.empty() || tool_tip_text_id_.empty())
    return tool_tip_text_;
  return LanguageTable::GetInstance().GetString(tool_tip_text_id_);
}

std::string Control::GetUTF8ToolTipText() const {
  return tbase::UTF16ToUTF8(GetToolTipText());
}

void Control::SetToolTipText(const std::wstring& text) {
  std::wstring stored = text;
  tbase::StringReplaceAll(L"<n>", L"\r\n", stored);
  tool_tip_text_ = stored;
  Invalidate();
}

void Control::SetUTF8ToolTipText(const std::string& text) {
  std::wstring wide = tbase::UTF8ToUTF16(text);
  if (wide.empty()) {
    tool_tip_text_.clear();
    Invalidate();
    return;
  }
  if (wide == tool_tip_text_)
    return;
  SetToolTipText(wide);
}

void Control::SetToolTipTextId(const std::wstring& id) {
  if (id == tool_tip_text_id_)
    return;
  tool_tip_text_id_ = id;
  Invalidate();
}

void Control::SetUTF8ToolTipTextId(const std::string& id) {
  SetToolTipTextId(tbase::UTF8ToUTF16(id));
}

// Takes an unscaled width and stores the scaled one: 200 at 150 % becomes 300.
void Control::SetToolTipWidth(int width) {
  tool_tip_width_ = DpiScale::GetInstance().ScaleInt(width);
}

std::string Control::GetUTF8DataID() const {
  return tbase::UTF16ToUTF8(data_id_);
}

void Control::SetUTF8DataID(const std::string& id) {
  data_id_ = tbase::UTF8ToUTF16(id);
}

void Control::SetFadeVisible(bool visible) {
  if (visible) {
    animations_.Appear();
    return;
  }
  animations_.Disappear();
}

void Control::SetInternalVisible(bool visible) {
  internal_visible_ = visible;
  // A false result means a focus handler deleted the control, so nothing after it may run.
  if (!visible && !ReleaseWindowFocus())
    return;
  if (!IsVisible())
    StopGifPlay();
}

void Control::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  bool was_visible = IsVisible();
  visible_ = visible;
  focused_ = false;
  if (!visible && !ReleaseWindowFocus())
    return;
  // visible_ is only one part of the effective visibility; when the effective value stays the
  // same, the layout does not need to change.
  if (was_visible != IsVisible())
    ArrangeAncestor();
  if (!IsVisible())
    StopGifPlay();
}

bool Control::ReleaseWindowFocus() {
  if (!window_ || window_->GetFocus() != this)
    return true;
  // Taken before the focus moves, since the handlers run inside SetFocus.
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  window_->SetFocus(nullptr);
  return !alive.expired();
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  // Enabling starts from the plain normal look; a hot or pushed look from before is not brought
  // back.
  if (enabled) {
    state_ = kControlStateNormal;
    hot_alpha_ = 0;
  } else {
    state_ = kControlStateDisabled;
  }
  Invalidate();
}

void Control::SetFocus() {
  if (no_focus_ || !window_)
    return;
  window_->SetFocus(this);
}

// Each flag adds a condition that must hold before proc is asked. With kFindHitTest, data must
// point to a POINT, and a null pointer matches nothing.
Control* Control::FindControl(FindControlProc proc, void* data, UINT flags, POINT /*offset*/) {
  if ((flags & kFindVisible) && !IsVisible())
    return nullptr;
  if ((flags & kFindEnabled) && !IsEnabled())
    return nullptr;
  if (flags & kFindHitTest) {
    const POINT* point = static_cast<const POINT*>(data);
    if (!point || !IsMouseEnabled() || !IsPointInside(GetPos(true), *point))
      return nullptr;
  }
  return proc(this, data);
}

void Control::SetMargin(RECT margin, bool need_dpi_scale) {
  if (need_dpi_scale)
    DpiScale::GetInstance().ScaleRect(margin);
  // Compared after scaling, because margin_ holds scaled values.
  if (IsSameRect(margin, margin_))
    return;
  margin_ = margin;
  ArrangeAncestor();
}

SIZE Control::MeasureText(SIZE /*available*/, bool& /*re_measure*/) {
  return {0, 0};
}

// Adds the offset that InvalidateInsideAncestors subtracts, bringing a point on the screen back to
// the coordinates of position_.
bool Control::IsPointInWithScrollOffset(POINT point) const {
  SIZE offset = GetScrollOffset();
  point.x += offset.cx;
  point.y += offset.cy;
  return IsPointInside(GetPos(true), point);
}

void Control::AttachCachedImages() {
  if (image_flag_.HasLiveFlag())
    return;
  if (background_image_.file_name.empty())
    return;
  std::wstring path = ResolveImagePath(background_image_.file_name, false);
  if (background_image_.image_info && background_image_.image_info->path == path)
    return;
  // Takes only an image that is already cached. A miss loads nothing and leaves the present image
  // info in place.
  if (std::shared_ptr<ImageInfo> cached = GlobalManager::GetCachedImage(path))
    background_image_.image_info = std::move(cached);
}

void Control::DetachImages() {
  image_flag_.Cancel();
  background_image_.ClearCache();
}

// The background keeps its file name, so LoadImageInfo can fetch it again.
void Control::ClearImageCache() {
  state_images_.ClearCache();
  background_image_.image_info.reset();
}

void Control::SetAlpha(int alpha) {
  alpha_ = alpha;
  Invalidate();
}

void Control::SetHotAlpha(int alpha) {
  hot_alpha_ = alpha;
  Invalidate();
}

void Control::SetRenderOffsetX(int x) {
  render_offset_.x = x;
  Invalidate();
}

void Control::SetRenderOffsetY(int y) {
  render_offset_.y = y;
  Invalidate();
}

void Control::SetChannel(const std::wstring& text) {
  channel_ = text;
  std::list<std::wstring> words = tbase::StringTokenize(text, L" ");
  // Whole words are compared: a channel "beta" is not found in a list holding only "beta2".
  bool listed = std::find(words.begin(), words.end(), CurrentChannel) != words.end();
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // Never shows: a control hidden by an earlier value stays hidden.
  if (!listed)
    SetFadeVisible(false);
  if (alive.expired())
    return;
  Invalidate();
}

// An image that already has its info is left alone, so image_info must be reset before another
// file can be loaded.
void Control::LoadImageInfo(Image& image) const {
  if (image.image_info)
    return;
  image.image_info = GlobalManager::GetImage(ResolveImagePath(image.file_name, adapt_language_));
}

std::wstring Control::ResolveImagePath(const std::wstring& file_name, bool with_language) const {
  if (file_name.empty())
    return std::wstring();
  std::wstring path = file_name;
  if (IsRelativePath(file_name)) {
    std::wstring relative = window_ ? window_->GetResourcePath() + file_name : file_name;
    if (!StaysInsideFolder(relative))
      return std::wstring();
    path = GlobalManager::GetResourcePath() + relative;
  }
  path = tbase::NormalizeFilePath(path);
  if (!with_language)
    return path;
  return LanguageVariant(path);
}

}  // namespace ui
