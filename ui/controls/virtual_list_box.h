#pragma once

// A vertical list of equally tall rows over a data provider that keeps at most a chosen number
// of row controls: it claims the height of every data row for scrolling and, when the view moves
// past the rows it keeps, moves them and has the provider refill them. A non-positive row height
// turns this off (a plain list of whatever rows it holds); without a vertical bar the view stays
// at the first rows. Lives on the UI thread.

#include "ui/controls/list_box.h"

namespace ui {

class VirtualListProvider;

class VirtualListBox : public ListBox {
 public:
  VirtualListBox();

  // Not owned; must outlive the list or be replaced first.
  virtual void SetDataProvider(VirtualListProvider* provider);
  // Not DPI-scaled; a negative height counts as 0.
  virtual void SetElementHeight(int height);
  // Creates and fills rows up to `max_count` (or the data count, when smaller).
  virtual void InitElement(int max_count);
  // Follows a change of the data count or of the data itself.
  virtual void Refresh();
  virtual void HandleArrowKeyDown(int /*virtual_key*/) {}
  virtual void HandleArrowKeyUp(int /*virtual_key*/) {}

  void SetPos(RECT rect) override;
  void RemoveAll() override;
  void SetScrollPos(SIZE position) override;

  // Moves and refills the rows when they no longer cover the view, or always with `force`.
  void ReArrangeChild(bool force);

  VirtualListProvider* GetDataProvider() const { return provider_; }
  int GetElementHeight() const { return element_height_; }
  int GetMaxElementCount() const { return max_count_; }
  // 0 without a provider.
  int GetDataCount() const;
  // Fewer rows than data, with a usable row height: rows are re-used.
  bool IsVirtual() const;
  // The height of all data rows, capped to what a position can hold.
  int GetContentHeight() const;

 protected:
  bool HandleEvent(EventArgs& args) override;

 private:
  // Which rows go where when the view may have left the rows kept.
  enum class Refill { kNone, kForward, kFull };
  Refill ChooseRefill(bool force, int position);
  void RefillForward(int first, int top);
  void RefillFull(int first, int top);
  void PlaceRow(int element, int top, int index);
  // A new row, unfilled; false when the provider made none the list could take.
  bool AddElement();

  VirtualListProvider* provider_ = nullptr;
  int element_height_ = 0;
  int max_count_ = 0;
  int previous_position_ = 0;
  bool arranged_once_ = false;
};

}  // namespace ui
