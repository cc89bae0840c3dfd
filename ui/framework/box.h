#pragma once

// The container control: owns its children and one layout that positions them, passes window
// membership, visibility, enabling and image caches down, and runs bubbled handlers for events
// of its whole subtree. Lives on the UI thread.

#include <memory>
#include <vector>

#include "ui/framework/control.h"

namespace ui {

class Layout;

class Box : public Control {
 public:
  // Takes the layout and becomes its owner.
  explicit Box(Layout* layout);
  ~Box() override;

  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  SIZE MeasureSize(SIZE available) override;
  void SetPos(RECT rect) override;
  void SetInternalVisible(bool visible) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  bool IsTabStop() const override { return false; }
  Control* FindControl(FindControlProc proc,
                       void* data,
                       UINT flags,
                       POINT offset = {0, 0}) override;
  void DispatchEvent(EventArgs& args) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Every visible child in list order, when the paint rectangle meets the box.
  void PaintChildren(IRenderContext* context, const RECT& paint_rect) override;
  void AttachCachedImages() override;
  void DetachImages() override;
  void ClearImageCache() override;

  // The nearest visible, enabled list element at or after (or before) index; a backward search
  // that finds none falls back to the first of all; -1 when there is none.
  virtual int FindSelectable(int index, bool forward = true) const;
  virtual Control* GetItemAt(int index) const;
  virtual int GetItemIndex(Control* control) const;
  virtual bool SetItemIndex(Control* control, int index);
  virtual int GetCount() const { return static_cast<int>(items_.size()); }
  virtual bool Add(Control* control);
  virtual bool AddAt(Control* control, int index);
  virtual bool Remove(Control* control);
  virtual bool RemoveAt(int index);
  virtual void RemoveAll();
  virtual bool IsAutoDestroy() const { return auto_destroy_; }
  virtual void SetAutoDestroy(bool value) { auto_destroy_ = value; }
  virtual bool IsDelayedDestroy() const { return delayed_destroy_; }
  virtual void SetDelayedDestroy(bool value) { delayed_destroy_ = value; }
  virtual bool IsMouseChildEnabled() const { return mouse_child_; }
  virtual void SetMouseChildEnabled(bool value) { mouse_child_ = value; }
  virtual Layout* GetLayout() const { return layout_.get(); }
  // The caller makes the box the new layout's owner.
  virtual void ResetLayout(Layout* layout);
  virtual RECT GetPaddingPos() const;

  // Exchanges two children's places in the list; nothing is re-arranged.
  void SwapChild(Control* first, Control* second);
  void AttachBubbledEvent(EventType type, const EventCallback& callback, bool xml = false);

 protected:
  // Out of the list: queued on the window, deleted now, or left to the caller.
  void ReleaseChild(Control* control);

  EventMap xml_bubbled_handlers_;
  std::unique_ptr<Layout> layout_;
  bool auto_destroy_ = true;
  bool delayed_destroy_ = true;
  bool mouse_child_ = true;
  std::vector<Control*> items_;
  EventMap code_bubbled_handlers_;

 private:
  // The children's part of FindControl: the point handed down moves by the offset.
  Control* FindInChildren(FindControlProc proc, void* data, UINT flags, POINT offset);
  // False for a child already here and for the box or one of its ancestors.
  bool CanAdopt(Control* control) const;
  // Every child's internal visibility follows the box's effective one.
  void PassVisibilityDown();
};

}  // namespace ui
