/*
 * Resolves a family name to fontconfig's own spelling and keeps that string with a status. A named
 * lookup lists the families afresh and searches them, while the generic sans-serif goes through
 * fontconfig's matcher and is kept for the life of the process. Names are converted to UTF-8 for
 * the search and back to wide characters for storage.
 */
#include "platform/gdiplus/font_family.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "platform/win32/native_path.h"

namespace Gdiplus {

namespace {

// These deleters free fontconfig's objects on every return path, early ones included.
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};

// Every family name of every font fontconfig lists, so that fonts added to the process since the
// last lookup count too.
std::unique_ptr<FcFontSet, FontSetDeleter> ListFamilies() {
  std::unique_ptr<FcPattern, PatternDeleter> any(FcPatternCreate());
  // The empty pattern matches every font. The argument list is variadic, so its end must be passed
  // as a typed null pointer.
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> family_only(
      FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
  if (!any || !family_only)
    return nullptr;
  return std::unique_ptr<FcFontSet, FontSetDeleter>(
      FcFontList(nullptr, any.get(), family_only.get()));
}

// The family name as fontconfig spells it, or empty when no font has it.
std::string FindFamily(const std::string& wanted) {
  auto families = ListFamilies();
  if (!families)
    return {};
  const auto* wanted_name = reinterpret_cast<const FcChar8*>(wanted.c_str());
  for (int font = 0; font < families->nfont; ++font) {
    FcChar8* name = nullptr;
    // One font can carry several family names, so the index runs until fontconfig has no more. The
    // name points into the set and is copied into the result before the set is freed.
    for (int i = 0; FcPatternGetString(families->fonts[font], FC_FAMILY, i, &name) == FcResultMatch;
         ++i) {
      if (name && FcStrCmpIgnoreCase(name, wanted_name) == 0)
        return reinterpret_cast<const char*>(name);
    }
  }
  return {};
}

// The first family of the font fontconfig picks for a generic name such as "sans-serif".
std::string ResolveGeneric(const char* generic) {
  std::unique_ptr<FcPattern, PatternDeleter> pattern(
      FcNameParse(reinterpret_cast<const FcChar8*>(generic)));
  if (!pattern)
    return {};
  // FcFontMatch expects a pattern that has been through both substitutions, so they must come
  // first.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* name = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch || !name)
    return {};
  return reinterpret_cast<const char*>(name);
}

}  // namespace

FontFamily::FontFamily() = default;

FontFamily::FontFamily(const WCHAR* name) {
  if (!name) {
    last_status_ = InvalidParameter;
    return;
  }
  std::string found = FindFamily(Utf8FromWide(name));
  if (found.empty()) {
    last_status_ = FontFamilyNotFound;
    return;
  }
  name_ = WideFromNative(found);
  available_ = true;
}

// Takes the name as given, without a lookup; any status but Ok makes the family unavailable.
FontFamily::FontFamily(std::wstring name, Status status)
    : name_(std::move(name)), available_(status == Ok), last_status_(status) {}

const FontFamily* FontFamily::GenericSansSerif() {
  // Built on the first call and never freed. A failed lookup is kept too, so fonts added later do
  // not change the answer.
  static const FontFamily* const sans_serif = [] {
    std::string family = ResolveGeneric("sans-serif");
    if (family.empty())
      return new FontFamily(std::wstring(), FontFamilyNotFound);
    return new FontFamily(WideFromNative(family), Ok);
  }();
  return sans_serif;
}

FontFamily* FontFamily::Clone() const {
  return new FontFamily(name_, available_ ? Ok : InvalidParameter);
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], WORD /*language*/) const {
  if (!name)
    return SetStatus(InvalidParameter);
  if (!available_) {
    // Leaves an empty string for a caller that ignores the status.
    name[0] = L'\0';
    return SetStatus(InvalidParameter);
  }
  size_t kept = std::min<size_t>(name_.size(), LF_FACESIZE - 1);
  std::copy_n(name_.begin(), kept, name);
  name[kept] = L'\0';
  return Ok;
}

Status FontFamily::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

Status FontFamily::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

// The reference lasts only as long as the family; Font::InitFromFamily copies the string.
const std::wstring& FamilyNameOf(const FontFamily& family) {
  return family.name_;
}

}  // namespace Gdiplus
