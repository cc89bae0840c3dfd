/*
 * Holds the parts of a label that need no control: reading its attribute values, combining
 * DrawText flags, working out extra width and choosing the state whose colour applies.
 * LabelTemplate calls these functions while it reads attributes, measures and paints. They keep no
 * state, so a result depends on the arguments alone.
 */
#include "ui/controls/label_text_rules.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <list>
#include <vector>

#include "base/string_util.h"
#include "ui/framework/attribute_reader.h"
#include "ui/render/render_context_gdiplus.h"

namespace ui {

namespace {

// clears is taken out before sets is put in, so a word replaces the flags it conflicts with.
struct AlignRule {
  const wchar_t* word;
  UINT clears;
  UINT sets;
};

// Applied in this order whatever the order of the words in the value: "vcenter" also holds
// "center", so it always centres horizontally too.
constexpr AlignRule kAlignRules[] = {
    {L"left", DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 0},
    {L"center", DT_RIGHT, DT_CENTER},
    {L"right", DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_RIGHT},
    {L"top", DT_VCENTER | DT_BOTTOM, DT_SINGLELINE},
    {L"vcenter", DT_BOTTOM, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
    {L"bottom", DT_VCENTER, DT_BOTTOM | DT_SINGLELINE},
};

bool IsSet(const std::map<ControlStateType, std::wstring>& colours, ControlStateType state) {
  auto found = colours.find(state);
  return found != colours.end() && !found->second.empty();
}

// Reads the leading number and ignores what follows; text without one gives 0.
float ReadFloat(const std::wstring& text) {
  return static_cast<float>(std::wcstod(text.c_str(), nullptr));
}

std::vector<std::wstring> CommaItems(const std::wstring& value) {
  std::list<std::wstring> items = tbase::StringTokenize(value, L",");
  return {items.begin(), items.end()};
}

// Counts a character above 0xFFFF as two, so the result is the same whether wchar_t has 16 or 32
// bits.
size_t Utf16Units(const std::wstring& text) {
  size_t units = 0;
  for (wchar_t c : text)
    units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace

// Words are found as substrings, so any separator will do. "right,bottom" gives DT_RIGHT,
// DT_BOTTOM and DT_SINGLELINE; flags that no matching rule names, such as the ellipsis, survive.
UINT ApplyAlignWords(UINT style, const std::wstring& value) {
  for (const AlignRule& rule : kAlignRules) {
    if (value.find(rule.word) == std::wstring::npos)
      continue;
    style &= ~rule.clears;
    style |= rule.sets;
  }
  return style;
}

UINT WithSingleLine(UINT style, bool single_line) {
  return single_line ? style | DT_SINGLELINE : style & ~DT_SINGLELINE;
}

// Two colours and two ratios are required. A spacing is read only from exactly five items; with
// six or more it stays unset.
std::optional<GradientTextValue> ReadGradientText(const std::wstring& value) {
  std::vector<std::wstring> items = CommaItems(value);
  if (items.size() < 4)
    return std::nullopt;
  GradientTextValue read;
  read.colour1 = items[0];
  read.colour2 = items[1];
  read.width_ratio = ReadFloat(items[2]);
  read.height_ratio = ReadFloat(items[3]);
  if (items.size() == 5)
    read.spacing = ReadAttributeInt(items[4]);
  return read;
}

// The fourth item is optional, and only "false" or "0" there turns the gradient off.
std::optional<GradientOutlineValue> ReadGradientOutline(const std::wstring& value) {
  std::vector<std::wstring> items = CommaItems(value);
  if (items.size() < 3)
    return std::nullopt;
  GradientOutlineValue read;
  read.colour1 = items[0];
  read.colour2 = items[1];
  read.width = ReadAttributeInt(items[2]);
  if (items.size() != 3 && (items[3] == L"false" || items[3] == L"0"))
    read.gradient = false;
  return read;
}

// With a spacing of 2, "abcd" adds 8 on a single line; "ab" and "abcd" on two lines also add 8, as
// only the longest line counts.
int EffectSpacingWidth(const std::wstring& text, bool single_line, int spacing) {
  if (single_line)
    return spacing * static_cast<int>(Utf16Units(text));
  size_t longest = 0;
  for (const std::wstring& line : tbase::StringTokenize(text, L"\n"))
    longest = std::max(longest, Utf16Units(line));
  return spacing * static_cast<int>(longest);
}

// The order of the tests lets one fallback lead to the next: pushed becomes hot, and hot becomes
// normal if it has no colour either. A colour with an empty name counts as not set.
ControlStateType ResolveTextState(const std::map<ControlStateType, std::wstring>& colours,
                                  ControlStateType state) {
  if (state == kControlStatePushed && !IsSet(colours, kControlStatePushed))
    state = kControlStateHot;
  if (state == kControlStateHot && !IsSet(colours, kControlStateHot))
    state = kControlStateNormal;
  if (state == kControlStateDisabled && !IsSet(colours, kControlStateDisabled))
    state = kControlStateNormal;
  return state;
}

}  // namespace ui
