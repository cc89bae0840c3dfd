/*
 * Stores the flags, alignments and trimming of a text layout. The alignment and trimming setters
 * refuse values outside their enumerations and keep the old one, while flags are taken unchecked.
 * A refusal stays in last_status_ until GetLastStatus reads and clears it.
 */
#include "platform/gdiplus/string_format.h"

namespace Gdiplus {

namespace {

bool IsAlignment(StringAlignment align) {
  return align >= StringAlignmentNear && align <= StringAlignmentFar;
}

bool IsTrimming(StringTrimming trimming) {
  return trimming >= StringTrimmingNone && trimming <= StringTrimmingEllipsisPath;
}

}  // namespace

StringFormat::StringFormat(INT formatFlags, WORD /*language*/) : flags_(formatFlags) {}

// A null source leaves the default settings and records InvalidParameter. The status of the source
// is not copied.
StringFormat::StringFormat(const StringFormat* format) {
  if (!format) {
    last_status_ = InvalidParameter;
    return;
  }
  flags_ = format->flags_;
  alignment_ = format->alignment_;
  line_alignment_ = format->line_alignment_;
  trimming_ = format->trimming_;
}

const StringFormat* StringFormat::GenericTypographic() {
  // Built on first use and never freed. All callers share this one object, so none may delete it;
  // Clone gives a copy to change.
  static const StringFormat* const typographic = [] {
    auto* format = new StringFormat(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                                    StringFormatFlagsNoClip);
    format->trimming_ = StringTrimmingNone;
    return format;
  }();
  return typographic;
}

StringFormat* StringFormat::Clone() const {
  return new StringFormat(this);
}

Status StringFormat::SetFormatFlags(INT flags) {
  flags_ = flags;
  return Ok;
}

Status StringFormat::SetAlignment(StringAlignment align) {
  if (!IsAlignment(align))
    return SetStatus(InvalidParameter);
  alignment_ = align;
  return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align) {
  if (!IsAlignment(align))
    return SetStatus(InvalidParameter);
  line_alignment_ = align;
  return Ok;
}

Status StringFormat::SetTrimming(StringTrimming trimming) {
  if (!IsTrimming(trimming))
    return SetStatus(InvalidParameter);
  trimming_ = trimming;
  return Ok;
}

Status StringFormat::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

// Ok leaves an earlier failure in place.
Status StringFormat::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

}  // namespace Gdiplus
