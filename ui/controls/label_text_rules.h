#pragma once

// The label's rules that do not depend on its base class: the text style words, the text effect
// values and the colour fallbacks shared by every text control.

#include <map>
#include <optional>
#include <string>

#include "platform/win32/windows_types.h"
#include "ui/framework/state_image.h"

namespace ui {

// End ellipsis, no clip, single line; left and top.
constexpr UINT kLabelTextStyle = 0x8120;
// The label's style centred both ways.
constexpr UINT kButtonTextStyle = 0x8125;

// The text style after the rules of every alignment word the value holds, in their fixed order.
UINT ApplyAlignWords(UINT style, const std::wstring& value);

// The style with its single-line bit replaced.
UINT WithSingleLine(UINT style, bool single_line);

struct GradientTextValue {
  std::wstring colour1;
  std::wstring colour2;
  float width_ratio = 0;
  float height_ratio = 0;
  std::optional<int> spacing;
};

struct GradientOutlineValue {
  std::wstring colour1;
  std::wstring colour2;
  int width = 0;
  bool gradient = true;
};

// Nothing for a value of too few items: such a value changes nothing.
std::optional<GradientTextValue> ReadGradientText(const std::wstring& value);
std::optional<GradientOutlineValue> ReadGradientOutline(const std::wstring& value);

// What the effect's spacing adds to a text's width: per UTF-16 unit, of the longest line unless
// the text is single-line.
int EffectSpacingWidth(const std::wstring& text, bool single_line, int spacing);

// The state whose text colour is drawn: pushed falls back to hot, hot to normal, disabled to
// normal, each when the colour of that state is not set.
ControlStateType ResolveTextState(const std::map<ControlStateType, std::wstring>& colours,
                                  ControlStateType state);

}  // namespace ui
