#pragma once

// What layouts and windows need of any element: its name, window and parent, size constraints,
// position, alignment, visibility and the flags of pending arrangement and repainting. Its fields
// are set by Control's constructor; nothing is a bare PlaceHolder. Lives on the UI thread.

#include <memory>
#include <string>

#include "base/weak_callback.h"
#include "platform/win32/windows_types.h"

namespace ui {

class Box;
class IRenderContext;
class Window;

// Fixed sizes: a pixel count or one of these markers.
constexpr int kDimensionStretch = -1;
constexpr int kDimensionAuto = -2;
constexpr int kMaxDimension = 9999999;

enum HorAlignType { kHorAlignLeft = 0, kHorAlignCenter = 1, kHorAlignRight = 2 };
enum VerAlignType { kVerAlignTop = 0, kVerAlignCenter = 1, kVerAlignBottom = 2 };

class PlaceHolder : public virtual tbase::SupportWeakCallback {
 public:
  PlaceHolder(const PlaceHolder&) = delete;
  PlaceHolder& operator=(const PlaceHolder&) = delete;
  ~PlaceHolder() override;

  virtual Window* GetWindow() const { return window_; }
  virtual void SetWindow(Window* window) { window_ = window; }
  virtual void SetWindowAndParent(Window* window, Box* parent, bool init);
  virtual void Init();
  virtual void DoInit() {}
  virtual bool IsVisible() const { return visible_ && internal_visible_; }
  virtual SIZE MeasureSize(SIZE available);
  virtual RECT GetPos(bool include_shadow = false) const;
  virtual void SetPos(RECT rect);
  virtual void Arrange();
  virtual void ArrangeAncestor();
  virtual void Invalidate();
  virtual void ArrangeSelf();

  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }
  Box* GetParent() const { return parent_; }

  int GetFixedWidth() const { return fixed_size_.cx; }
  int GetFixedHeight() const { return fixed_size_.cy; }
  // Values below -2 are ignored; positive ones are scaled when asked.
  void SetFixedWidth(int width, bool arrange = true, bool need_dpi_scale = true);
  void SetFixedHeight(int height, bool need_dpi_scale = true);
  int GetMinWidth() const { return min_size_.cx; }
  void SetMinWidth(int width) { min_size_.cx = width; }
  int GetMinHeight() const { return min_size_.cy; }
  void SetMinHeight(int height) { min_size_.cy = height; }
  int GetMaxWidth() const { return max_size_.cx; }
  void SetMaxWidth(int width) { max_size_.cx = width; }
  int GetMaxHeight() const { return max_size_.cy; }
  void SetMaxHeight(int height) { max_size_.cy = height; }
  HorAlignType GetHorAlignType() const { return horizontal_alignment_; }
  void SetHorAlignType(HorAlignType type) { horizontal_alignment_ = type; }
  VerAlignType GetVerAlignType() const { return vertical_alignment_; }
  void SetVerAlignType(VerAlignType type) { vertical_alignment_ = type; }
  bool IsFloat() const { return float_; }
  void SetFloat(bool value) { float_ = value; }

  bool IsReEstimateSize() const { return re_measure_; }
  void SetReEstimateSize(bool value) { re_measure_ = value; }
  bool IsArranged() const { return arrange_pending_; }
  bool IsUseCache() const { return use_cache_; }
  void SetUseCache(bool value) { use_cache_ = value; }
  bool IsCacheDirty() const { return cache_dirty_; }
  void SetCacheDirty(bool value) { cache_dirty_ = value; }

  // The scroll position of the nearest enclosing box whose children scroll.
  SIZE GetScrollOffset() const;

 protected:
  PlaceHolder();

  std::wstring name_;
  Window* window_ = nullptr;
  Box* parent_ = nullptr;
  SIZE fixed_size_ = {kDimensionStretch, kDimensionStretch};
  SIZE min_size_ = {-1, -1};
  SIZE max_size_ = {kMaxDimension, kMaxDimension};
  RECT position_ = {0, 0, 0, 0};
  HorAlignType horizontal_alignment_ = kHorAlignLeft;
  VerAlignType vertical_alignment_ = kVerAlignTop;
  bool float_ = false;
  bool re_measure_ = true;
  bool visible_ = true;
  bool internal_visible_ = true;
  bool arrange_pending_ = true;
  bool use_cache_ = false;
  bool cache_dirty_ = false;
  std::unique_ptr<IRenderContext> cache_context_;
};

// Either fixed dimension takes the measured size of the content.
inline bool HasAutoDimension(const PlaceHolder& item) {
  return item.GetFixedWidth() == kDimensionAuto || item.GetFixedHeight() == kDimensionAuto;
}

}  // namespace ui
