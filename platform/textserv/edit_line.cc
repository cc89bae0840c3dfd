/*
 * Edits a string through its selection, keeping both ends within the text after each change.
 */
#include "platform/textserv/edit_line.h"

#include <algorithm>

std::wstring EditLine::SelectedText() const {
  return text_.substr(selection_start(), selection_end() - selection_start());
}

void EditLine::Select(size_t anchor, size_t active) {
  anchor_ = std::min(anchor, text_.size());
  active_ = std::min(active, text_.size());
}

void EditLine::MoveCaret(size_t position, bool extend) {
  active_ = std::min(position, text_.size());
  if (!extend)
    anchor_ = active_;
}

bool EditLine::ReplaceSelection(const std::wstring& insert) {
  // Taken before the replacement, because both selection ends are stale once the text has changed.
  size_t start = selection_start();
  size_t count = selection_end() - start;
  bool changed = text_.compare(start, count, insert) != 0;
  if (changed)
    text_.replace(start, count, insert);
  anchor_ = active_ = start + insert.size();
  return changed;
}

bool EditLine::SetText(const std::wstring& text) {
  bool changed = text_ != text;
  text_ = text;
  anchor_ = active_ = 0;
  return changed;
}

// The selected characters count as free: 10 characters with 4 selected keep 6, so a limit of 8
// leaves room for 2, and a limit of 5 for none.
size_t EditLine::RoomUnder(size_t limit) const {
  size_t kept = text_.size() - (selection_end() - selection_start());
  return kept >= limit ? 0 : limit - kept;
}
