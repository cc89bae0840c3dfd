/*
 * Finds caret stops and word boundaries by stepping through the line's positions and asking
 * LineLayout about each. The searches begin beside from, so they leave a boundary they start on,
 * and they stop at 0 or chars() when none is found.
 */
#include "platform/textserv/caret_moves.h"

#include "platform/textserv/line_layout.h"

size_t PreviousCursorPosition(const LineLayout& line, size_t from) {
  size_t position = from;
  while (position > 0) {
    --position;
    if (line.IsCursorPosition(position))
      return position;
  }
  return 0;
}

size_t NextCursorPosition(const LineLayout& line, size_t from) {
  size_t position = from;
  while (position < line.chars()) {
    ++position;
    if (line.IsCursorPosition(position))
      return position;
  }
  return line.chars();
}

size_t PreviousWordStart(const LineLayout& line, size_t from) {
  size_t position = from;
  while (position > 0) {
    --position;
    if (line.IsWordStart(position))
      return position;
  }
  return 0;
}

size_t NextWordStart(const LineLayout& line, size_t from) {
  size_t position = from;
  while (position < line.chars()) {
    ++position;
    if (line.IsWordStart(position))
      return position;
  }
  return line.chars();
}

// In "ab  cd", character 1 gives {0, 2}. Character 2, a space, is itself a word end, so the search
// back stops there, in_word is false, and the run goes on to the next word start: {2, 4}.
WordSpan WordAround(const LineLayout& line, size_t character) {
  size_t length = line.chars();
  if (length == 0)
    return {0, 0};
  if (character >= length)
    character = length - 1;
  size_t start = character;
  while (start > 0 && !line.IsWordStart(start) && !line.IsWordEnd(start))
    --start;
  // The nearest boundary at or before the character says whether it lies in a word.
  bool in_word = line.IsWordStart(start);
  size_t end = character + 1;
  while (end < length && !(in_word ? line.IsWordEnd(end) : line.IsWordStart(end)))
    ++end;
  return {start, end};
}
