#pragma once

// A font family: a design that fontconfig knows by one of its family names, matched without
// regard to case. It holds only the name as fontconfig spells it; faces are found when text is
// laid out, so a family whose files go away later draws with fontconfig's substitute. UI thread
// only.

#include <string>

#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Font;

class FontFamily {
 public:
  // Unavailable until Font::GetFamily fills it.
  FontFamily();
  // Status FontFamilyNotFound when fontconfig has no family of that name, InvalidParameter for a
  // null name.
  explicit FontFamily(const WCHAR* name);
  FontFamily(const FontFamily&) = delete;
  FontFamily& operator=(const FontFamily&) = delete;

  // The family fontconfig gives for "sans-serif", looked up once. Owned by the library; when the
  // machine has no font at all it is unavailable.
  static const FontFamily* GenericSansSerif();

  FontFamily* Clone() const;

  // The name cut to LF_FACESIZE - 1 characters, zero-terminated.
  Status GetFamilyName(WCHAR name[LF_FACESIZE], WORD language = 0) const;
  BOOL IsAvailable() const { return available_; }
  // The status of the last call that failed, then Ok again.
  Status GetLastStatus() const;

 private:
  friend class Font;
  friend const std::wstring& FamilyNameOf(const FontFamily& family);

  FontFamily(std::wstring name, Status status);
  Status SetStatus(Status status) const;

  std::wstring name_;
  bool available_ = false;
  mutable Status last_status_ = Ok;
};

// The whole name as fontconfig spells it (empty for an unavailable family), for the text engine.
const std::wstring& FamilyNameOf(const FontFamily& family);

}  // namespace Gdiplus
