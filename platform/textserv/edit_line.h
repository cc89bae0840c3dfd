#pragma once

// The line's text and its selection: an anchor and an active end (where the caret is), both
// character positions within the text. Knows nothing of layout or of the host.

#include <string>

class EditLine {
 public:
  const std::wstring& text() const { return text_; }
  size_t length() const { return text_.size(); }
  size_t anchor() const { return anchor_; }
  size_t active() const { return active_; }
  size_t selection_start() const { return anchor_ < active_ ? anchor_ : active_; }
  size_t selection_end() const { return anchor_ < active_ ? active_ : anchor_; }
  bool HasSelection() const { return anchor_ != active_; }
  std::wstring SelectedText() const;

  // Positions past the end are taken as the end.
  void Select(size_t anchor, size_t active);
  // The caret to position; extend keeps the anchor, else the selection collapses there.
  void MoveCaret(size_t position, bool extend);
  // The caret ends after the inserted text. True when the text changed.
  bool ReplaceSelection(const std::wstring& insert);
  // The caret goes to the start. True when the text changed.
  bool SetText(const std::wstring& text);
  // How many characters may replace the selection under a limit.
  size_t RoomUnder(size_t limit) const;

 private:
  std::wstring text_;
  size_t anchor_ = 0;
  size_t active_ = 0;
};
