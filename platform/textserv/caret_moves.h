#pragma once

// Where the caret goes by character and by word, by the boundaries of the laid-out line, so that
// a cluster (a letter with its marks) moves as one and words follow each script's rules.

#include <cstddef>

class LineLayout;

size_t PreviousCursorPosition(const LineLayout& line, size_t from);
size_t NextCursorPosition(const LineLayout& line, size_t from);
// The start of the word before from (0 when none); the start of the next word (the end when
// none).
size_t PreviousWordStart(const LineLayout& line, size_t from);
size_t NextWordStart(const LineLayout& line, size_t from);

struct WordSpan {
  size_t start;
  size_t end;
};
// The word holding the character, or the run between two words when it is in none.
WordSpan WordAround(const LineLayout& line, size_t character);
