#pragma once

// How a string is laid out in its layout rectangle: alignment across and down, wrapping, clipping
// and trimming. The text engine reads it; nothing else does. UI thread only.

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

enum StringAlignment : int {
  StringAlignmentNear = 0,
  StringAlignmentCenter = 1,
  StringAlignmentFar = 2,
};

// Only these flags change the layout here; other bits are kept and read back but do nothing.
enum StringFormatFlags : int {
  StringFormatFlagsDirectionRightToLeft = 0x00000001,
  StringFormatFlagsNoFitBlackBox = 0x00000004,
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsLineLimit = 0x00002000,
  StringFormatFlagsNoClip = 0x00004000,
};

// Character and word trimming cut nothing here: a line that does not fit is clipped as with none.
enum StringTrimming : int {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};

class StringFormat {
 public:
  explicit StringFormat(INT formatFlags = 0, WORD language = 0);
  // A copy of format; a null format gives the defaults and the status InvalidParameter.
  explicit StringFormat(const StringFormat* format);
  StringFormat(const StringFormat&) = delete;
  StringFormat& operator=(const StringFormat&) = delete;

  // No padding, no trimming, whole lines only, no clip. Owned by the library.
  static const StringFormat* GenericTypographic();

  StringFormat* Clone() const;

  Status SetFormatFlags(INT flags);
  INT GetFormatFlags() const { return flags_; }
  // A value outside the enumeration is refused with InvalidParameter and changes nothing.
  Status SetAlignment(StringAlignment align);
  StringAlignment GetAlignment() const { return alignment_; }
  Status SetLineAlignment(StringAlignment align);
  StringAlignment GetLineAlignment() const { return line_alignment_; }
  Status SetTrimming(StringTrimming trimming);
  StringTrimming GetTrimming() const { return trimming_; }

  // The status of the last call that failed, then Ok again.
  Status GetLastStatus() const;

 private:
  Status SetStatus(Status status) const;

  INT flags_ = 0;
  StringAlignment alignment_ = StringAlignmentNear;
  StringAlignment line_alignment_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
  mutable Status last_status_ = Ok;
};

}  // namespace Gdiplus
