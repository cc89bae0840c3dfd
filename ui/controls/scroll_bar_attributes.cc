/*
 * Turns named text attributes into settings of a scroll bar. SetAttribute first tries the name as
 * a part image, then as one of the bar's own settings, and hands the rest to Control. Pixel sizes
 * are scaled for the display's DPI as they are read.
 */
#include <cwchar>
#include <map>

#include "ui/controls/scroll_bar.h"
#include "ui/core/dpi_scale.h"

namespace ui {

namespace {

const std::map<std::wstring, ControlStateType>& StateSuffixes() {
  // Built on first use and not destroyed at exit, so the reference stays valid for the life of the
  // process.
  static const auto* suffixes = new std::map<std::wstring, ControlStateType>{
      {L"normalimage", kControlStateNormal},
      {L"hotimage", kControlStateHot},
      {L"pushedimage", kControlStatePushed},
      {L"disabledimage", kControlStateDisabled},
  };
  return *suffixes;
}

int ParseInt(const std::wstring& value) {
  return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

int64_t ParseInt64(const std::wstring& value) {
  return std::wcstoll(value.c_str(), nullptr, 10);
}

}  // namespace

bool ScrollBar::SetPartImage(const std::wstring& name, const std::wstring& value) {
  const std::pair<const wchar_t*, StateImage*> parts[] = {
      {L"button1", &button1_images_}, {L"button2", &button2_images_}, {L"thumb", &thumb_images_},
      {L"rail", &rail_images_},       {L"bk", &background_images_},
  };
  // A name is a part followed by a state: "thumbhotimage" splits into "thumb" and "hotimage" and
  // sets the thumb's hot image. "thumbminlength" also starts with a part, but its rest is no
  // state, so false sends it on to the other settings. No prefix begins another one, so the first
  // match decides.
  for (const auto& [prefix, images] : parts) {
    std::wstring part(prefix);
    if (name.compare(0, part.size(), part) != 0)
      continue;
    auto suffix = StateSuffixes().find(name.substr(part.size()));
    if (suffix == StateSuffixes().end())
      return false;
    Image& image = (*images)[suffix->second];
    image.ClearCache();
    image.Reset();
    image.attribute_text = value;
    image.file_name = value;
    ParseImageAttributes(image, value);
    Invalidate();
    return true;
  }
  return false;
}

void ScrollBar::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (SetPartImage(name, value))
    return;
  bool flag = value == L"true";
  if (name == L"hor") {
    SetHorizontal(flag);
  } else if (name == L"linesize") {
    line_size_ = DpiScale::GetInstance().ScaleInt(ParseInt(value));
  } else if (name == L"thumbminlength") {
    thumb_min_length_ = DpiScale::GetInstance().ScaleInt(ParseInt(value));
  } else if (name == L"range") {
    SetScrollRange(ParseInt64(value));
  } else if (name == L"value") {
    // The value is clamped to the range of the moment, so the range has to come first: value 150
    // followed by range 200 ends at 100, because the range starts at 100.
    SetScrollPos(ParseInt64(value));
  } else if (name == L"showbutton1") {
    show_button1_ = flag;
    Replace();
  } else if (name == L"showbutton2") {
    show_button2_ = flag;
    Replace();
  } else if (name == L"autohidescroll") {
    auto_hide_ = flag;
  } else {
    Control::SetAttribute(name, value);
  }
}

}  // namespace ui
