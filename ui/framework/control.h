#pragma once

// Every element of every window: interaction state, event handler lists, tool tip, user data,
// colours, images, border, alpha and animations of one element. Boxes hold controls; the window
// owns the root, routes input to controls and paints them. Lives on the UI thread.

#include <memory>
#include <string>

#include "base/weak_callback.h"
#include "ui/framework/animation_manager.h"
#include "ui/framework/event_args.h"
#include "ui/framework/image.h"
#include "ui/framework/place_holder.h"
#include "ui/framework/state_image.h"

namespace ui {

class Control;

// Returns the control when it matches, else null.
using FindControlProc = Control* (*)(Control* control, void* data);

constexpr UINT kFindVisible = 0x00000001;
constexpr UINT kFindEnabled = 0x00000002;
constexpr UINT kFindHitTest = 0x00000004;
constexpr UINT kFindTopFirst = 0x00000008;
constexpr UINT kFindMeFirst = 0x80000000;

// StopGifPlay's frames besides a frame index.
constexpr int kGifFrameKeep = -1;
constexpr int kGifFrameLast = 0xFFFF;
// The GIF handlers' key: the animated background played to its end.
constexpr int kGifEventPlayEnd = 1;

enum CursorType { kCursorArrow = 0, kCursorHand = 1, kCursorHandIbeam = 2 };

// The program's own data hung on a control; deleted with it.
class UserDataBase {
 public:
  virtual ~UserDataBase() = default;
};

class Control : public PlaceHolder {
 public:
  Control();
  ~Control() override;

  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  SIZE MeasureSize(SIZE available) override;
  RECT GetPos(bool include_shadow = false) const override;
  void SetPos(RECT rect) override;

  virtual Image* GetSizingImage();
  virtual int GetCursorType() const { return cursor_type_; }
  virtual std::wstring GetToolTipText() const;
  virtual std::string GetUTF8ToolTipText() const;
  virtual void SetToolTipText(const std::wstring& text);
  virtual void SetUTF8ToolTipText(const std::string& text);
  virtual void SetToolTipTextId(const std::wstring& id);
  virtual void SetUTF8ToolTipTextId(const std::string& id);
  virtual void SetToolTipWidth(int width);
  virtual int GetToolTipWidth() const { return tool_tip_width_; }
  virtual bool IsContextMenuUsed() const { return context_menu_used_; }
  virtual void SetContextMenuUsed(bool used) { context_menu_used_ = used; }
  virtual std::wstring GetDataID() const { return data_id_; }
  virtual std::string GetUTF8DataID() const;
  virtual void SetDataID(const std::wstring& id) { data_id_ = id; }
  virtual void SetUTF8DataID(const std::string& id);
  virtual UserDataBase* GetUserData() const { return user_data_.get(); }
  virtual void SetUserData(UserDataBase* data) { user_data_.reset(data); }
  virtual void SetFadeVisible(bool visible);
  virtual void SetInternalVisible(bool visible);
  virtual void SetVisible(bool visible);
  virtual bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  virtual bool IsMouseEnabled() const { return mouse_enabled_; }
  virtual void SetMouseEnabled(bool enabled) { mouse_enabled_ = enabled; }
  virtual bool IsKeyboardEnabled() const { return keyboard_enabled_; }
  virtual void SetKeyboardEnabled(bool enabled) { keyboard_enabled_ = enabled; }
  virtual bool IsFocused() const { return focused_; }
  virtual void SetFocus();
  virtual bool IsTabStop() const { return true; }
  virtual bool IsMouseDown() const { return mouse_down_; }
  virtual void SetMouseDown(bool down) { mouse_down_ = down; }
  virtual bool IsActivatable() const { return IsVisible() && IsEnabled(); }
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual Control* FindControl(FindControlProc proc, void* data, UINT flags, POINT offset = {0, 0});
  virtual RECT GetMargin() const { return margin_; }
  virtual void SetMargin(RECT margin, bool need_dpi_scale = true);
  // (0, 0) here; text controls measure their text and may ask to be measured again next time.
  virtual SIZE MeasureText(SIZE available, bool& re_measure);
  virtual bool IsPointInWithScrollOffset(POINT point) const;
  virtual void DispatchEvent(EventArgs& args);
  virtual bool HasHotState();
  virtual void SetAttribute(const std::wstring& name, const std::wstring& value);
  // Reached by a word no class of the control knows; skins may carry such words, so it does
  // nothing, but a check of the shipped skins can catch their misspellings here.
  virtual void OnUnknownAttribute(const std::wstring& /*name*/, const std::wstring& /*value*/) {}
  // What a parent calls for each child: alpha, render offset, clips and the off-screen cache
  // around Paint and PaintChildren.
  virtual void PaintBlended(IRenderContext* context, const RECT& paint_rect);
  // The control's own steps, from the background colour to the border.
  virtual void Paint(IRenderContext* context, const RECT& paint_rect);
  virtual void PaintChildren(IRenderContext* context, const RECT& paint_rect);
  virtual void AttachCachedImages();
  virtual void DetachImages();
  virtual void ClearImageCache();

  // Attribute words, class lists and skin event actions.
  void ApplyAttributeList(const std::wstring& list);
  void ApplyClass(const std::wstring& names);
  bool OnApplyAttributeList(const std::wstring& receiver, const std::wstring& list);
  void SetStateColor(ControlStateType state, const std::wstring& name);
  void SetBkImage(const std::wstring& text);
  void SetBorderRound(SIZE round);

  // Events.
  void SendEvent(EventType type,
                 WPARAM wparam = 0,
                 LPARAM lparam = 0,
                 WCHAR key_char = 0,
                 POINT point = {0, 0},
                 float pressure = 0.0f);
  void AttachEvent(EventType type, const EventCallback& callback);
  void AttachXmlEvent(EventType type, const EventCallback& callback);
  void AttachGifEvent(int key, const EventCallback& callback);

  // Also the step callbacks of the fade and slide animations.
  void SetAlpha(int alpha);
  void SetHotAlpha(int alpha);
  void SetRenderOffsetX(int x);
  void SetRenderOffsetY(int y);

  // Draws one image of the control, the extra text's attributes over the image's own; fade -1
  // means the image's own. False when it has no file or does not load (it is then reset).
  bool DrawImage(IRenderContext* context,
                 Image& image,
                 const std::wstring& extra = std::wstring(),
                 int fade = -1);
  // Made through the global render factory on first use; null when it cannot be made.
  IRenderContext* GetCacheContext();

  // The animated background: starts it, or steps it on each timer tick.
  void GifFrameStep();
  // kGifFrameKeep leaves the current frame, kGifFrameLast shows the last one.
  void StopGifPlay(int frame = kGifFrameKeep);
  // Keeps the last frame and runs the GIF handlers of key kGifEventPlayEnd.
  void OnGifPlayEnd();

  void SetChannel(const std::wstring& text);
  void LoadImageInfo(Image& image) const;
  // The file an image name stands for: below the resource root and the window's resource path
  // when relative, normalised, and with the language variant when asked and it exists. Empty
  // for no name or a relative name that climbs out of the resource root.
  std::wstring ResolveImagePath(const std::wstring& file_name, bool with_language) const;

  int GetAlpha() const { return alpha_; }
  int GetHotAlpha() const { return hot_alpha_; }
  POINT GetRenderOffset() const { return render_offset_; }
  ControlStateType GetState() const { return state_; }
  void SetState(ControlStateType state) { state_ = state; }
  bool IsNoFocus() const { return no_focus_; }
  void SetNoFocus() { no_focus_ = true; }
  bool IsReceivePointerMsg() const { return receive_pointer_; }
  void SetReceivePointerMsg(bool value) { receive_pointer_ = value; }
  bool IsReleaseOnFocusLoss() const { return release_on_focus_loss_; }
  bool IsAdaptLanguage() const { return adapt_language_; }
  int GetBorderSize() const { return border_size_; }
  RECT GetSideBorderSizes() const { return side_border_sizes_; }
  SIZE GetBorderRound() const { return border_round_; }
  SIZE GetMeasuredSize() const { return measured_size_; }
  const std::wstring& GetBkColor() const { return background_colour_; }
  const std::wstring& GetBorderColor() const { return border_colour_; }
  std::wstring GetStateColor(ControlStateType state) { return state_colours_[state]; }
  Image& GetBkImage() { return background_image_; }
  StateImageMap& GetStateImages() { return state_images_; }
  AnimationManager& GetAnimationManager() { return animations_; }
  const std::wstring& GetChannel() const { return channel_; }

 protected:
  virtual bool HandleEvent(EventArgs& args);
  virtual bool MouseEnter(EventArgs& args);
  virtual bool MouseLeave(EventArgs& args);
  virtual bool ButtonDown(EventArgs& args);
  virtual bool ButtonUp(EventArgs& args);
  virtual void PaintBkColor(IRenderContext* context);
  virtual void PaintBkImage(IRenderContext* context);
  virtual void PaintStateColors(IRenderContext* context);
  virtual void PaintStateImages(IRenderContext* context);
  virtual void PaintText(IRenderContext* context);
  virtual void PaintBorder(IRenderContext* context);

  // Runs a handler list in order; false from a handler ends it. Stops, reporting false, when the
  // control dies in a handler.
  static bool RunEventCallbacks(const EventMap& map,
                                EventType type,
                                EventArgs& args,
                                const std::weak_ptr<tbase::WeakFlag>& alive);
  // The parent's dispatch of the same record; a control without a parent drops it.
  void Bubble(EventArgs& args);

  EventMap xml_handlers_;
  EventMap code_handlers_;
  GifEventMap gif_handlers_;
  std::unique_ptr<UserDataBase> user_data_;
  bool context_menu_used_ = false;
  bool enabled_ = true;
  bool mouse_enabled_ = true;
  bool keyboard_enabled_ = true;
  bool focused_ = false;
  bool mouse_down_ = false;
  bool inside_set_pos_ = false;
  bool no_focus_ = false;
  bool clip_ = true;
  bool background_may_play_ = true;
  bool receive_pointer_ = true;
  bool release_on_focus_loss_ = false;
  bool adapt_language_ = false;
  int border_size_ = 0;
  int tool_tip_width_ = 300;
  int alpha_ = 255;
  int hot_alpha_ = 0;
  SIZE measured_size_ = {0, 0};
  POINT render_offset_ = {0, 0};
  SIZE border_round_ = {0, 0};
  RECT margin_ = {0, 0, 0, 0};
  RECT paint_rect_ = {0, 0, 0, 0};
  RECT side_border_sizes_ = {0, 0, 0, 0};
  int cursor_type_ = kCursorArrow;
  ControlStateType state_ = kControlStateNormal;
  std::wstring tool_tip_text_;
  std::wstring tool_tip_text_id_;
  std::wstring data_id_;
  std::wstring background_colour_;
  StateColorMap state_colours_;
  Image background_image_;
  StateImageMap state_images_;
  std::wstring border_colour_;
  tbase::WeakCallbackFlag gif_timer_flag_;
  AnimationManager animations_;
  tbase::WeakCallbackFlag image_flag_;
  std::wstring channel_;

 private:
  // False when the control died in one of the resize handlers.
  bool SendResizeEvent();
  // Repaints rect, moved by the scroll offset, as far as every ancestor shows it.
  void InvalidateInsideAncestors(const RECT& rect);
  // Takes the window's focus away from this control; false when the control died in the focus
  // handlers.
  bool ReleaseWindowFocus();

  // Paint and, when asked, PaintChildren into the cache at (0, 0), under the control's clips.
  void RenderIntoCache(IRenderContext* context,
                       IRenderContext* cache,
                       const RECT& paint_rect,
                       bool with_children);
  // The cache sized to the control; null when there is none. A new surface makes it dirty.
  IRenderContext* SizedCacheContext();
  void PaintTranslucent(IRenderContext* context, const RECT& paint_rect, const RECT& blend);
  void PaintFromCache(IRenderContext* context, const RECT& paint_rect, const RECT& blend);
  void PaintDirect(IRenderContext* context, const RECT& paint_rect);
  // The blend rectangle of the cache onto the context at the same place.
  void BlendCache(IRenderContext* context, IRenderContext* cache, const RECT& blend, int alpha);
  bool HasRoundClip() const { return border_round_.cx > 0 || border_round_.cy > 0; }
  void PaintSideBorders(IRenderContext* context, DWORD color);
  void PaintUniformBorder(IRenderContext* context, DWORD color);
  // The background has more than one frame.
  bool IsBkImageAnimated() const;
  // Playing flag cleared and the frame timer killed.
  void HaltGifPlay();
  void StartGifPlay();
  void AdvanceGifFrame();
  // A repeating timer stepping the animation every `delay` ms.
  void ScheduleGifFrames(int delay);
};

}  // namespace ui
