/*
 * Turns skin text into settings of a control. ApplyAttributeList cuts a list into name and value
 * pairs and hands each to the virtual SetAttribute, which finds the word's setter in a table. The
 * word "class" leads through ApplyClass back into ApplyAttributeList, and a depth counter bounds
 * that circle. Pairs take effect from left to right, so a later word can override an earlier one.
 * Lengths are DPI-scaled on the way in, and a setter then repaints the control or re-arranges an
 * ancestor where the change calls for it.
 */
#include <map>

#include "base/string_util.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "ui/framework/attribute_reader.h"
#include "ui/framework/control.h"
#include "ui/framework/window.h"

namespace ui {
namespace {

using AttributeSetter = void (*)(Control& control, const std::wstring& value);
using WordTable = std::map<std::wstring, AttributeSetter>;

// A class list may name a class whose own list names it again; past this depth the words are
// dropped instead of recursing until the stack runs out. UI thread only, like every control.
constexpr int kMaxClassDepth = 16;
// Shared by all controls: it counts the ApplyClass calls now on the stack, whichever control they
// belong to.
int class_depth = 0;

// Raises the depth for the lifetime of one ApplyClass call and lowers it on every way out, an
// exception included. Copying is deleted because a copy would lower the count a second time.
class ClassDepthGuard {
 public:
  ClassDepthGuard() { ++class_depth; }
  ~ClassDepthGuard() { --class_depth; }
  ClassDepthGuard(const ClassDepthGuard&) = delete;
  ClassDepthGuard& operator=(const ClassDepthGuard&) = delete;
};

int Scale(int value) {
  return DpiScale::GetInstance().ScaleInt(value);
}

// Background colours in skins may carry leading blanks or control characters.
std::wstring SkipLeadingControls(const std::wstring& value) {
  // Everything up to and including the space character is skipped, tabs and line breaks too. A
  // value of nothing but blanks becomes empty; trailing blanks stay.
  size_t first = 0;
  while (first < value.size() && value[first] <= L' ')
    ++first;
  return value.substr(first);
}

// Matches the exact lower-case word. For an unknown word state is not written, so the caller must
// check the result before using it.
bool ReadControlState(const std::wstring& value, ControlStateType& state) {
  static const std::map<std::wstring, ControlStateType> kStates = {
      {L"normal", kControlStateNormal},
      {L"hot", kControlStateHot},
      {L"pushed", kControlStatePushed},
      {L"disabled", kControlStateDisabled},
  };
  auto found = kStates.find(value);
  if (found == kStates.end())
    return false;
  state = found->second;
  return true;
}

// A receiver shorter than two characters simply compares unequal; position 0 is valid even for an
// empty string, so compare does not throw.
bool StartsWithChildPrefix(const std::wstring& receiver) {
  return receiver.compare(0, 2, L"./") == 0 || receiver.compare(0, 2, L".\\") == 0;
}

// The helpers below take the protected field they change from the word table, which may name it.

void SetFixedDimension(Control& control, const std::wstring& value, LONG& dimension) {
  // A value below kDimensionAuto is ignored and the old dimension stays.
  int read = ReadAttributeDimension(value);
  if (read < kDimensionAuto)
    return;
  // Only real lengths are scaled: 100 becomes 150 at 150 %. Zero and kDimensionAuto must keep
  // their exact value, since MeasureSize compares against the marker.
  int scaled = read > 0 ? Scale(read) : read;
  if (scaled == dimension)
    return;
  dimension = scaled;
  control.ArrangeAncestor();
}

// Minimum and maximum sizes: a floating control re-arranges only itself.
void SetLimitDimension(Control& control, int value, LONG& dimension) {
  // The callers scale first, so this compares like with like, and repeating the same limit costs
  // no layout.
  if (value == dimension)
    return;
  dimension = value;
  if (control.IsFloat()) {
    control.Arrange();
    return;
  }
  control.ArrangeAncestor();
}

// A negative minimum is ignored, while 0 is stored and takes an earlier minimum away.
void SetMinDimension(Control& control, const std::wstring& value, LONG& dimension) {
  int scaled = Scale(ReadAttributeInt(value));
  if (scaled < 0)
    return;
  SetLimitDimension(control, scaled, dimension);
}

// Values at or below zero are stored as read, because only real lengths are scaled.
void SetMaxDimension(Control& control, const std::wstring& value, LONG& dimension) {
  int read = ReadAttributeDimension(value);
  SetLimitDimension(control, read > 0 ? Scale(read) : read, dimension);
}

// Only the name is kept here, and setting the same name again causes no repaint.
void SetColourName(Control& control, const std::wstring& value, std::wstring& colour) {
  if (value == colour)
    return;
  colour = value;
  control.Invalidate();
}

// Without a comma one uniform size that replaces the side sizes; with one, the four side sizes
// and the uniform size is kept.
void SetBorderSizes(Control& control, const std::wstring& value, int& uniform, RECT& sides) {
  // At 200 % the value "1,1,1,1" stores 2 for each side and leaves the uniform size alone, while
  // "1" stores a uniform 2 and clears the sides.
  if (value.find(L',') != std::wstring::npos) {
    sides = ReadAttributeRect(value);
    DpiScale::GetInstance().ScaleRect(sides);
    control.Invalidate();
    return;
  }
  uniform = Scale(ReadAttributeInt(value));
  sides = {0, 0, 0, 0};
  control.Invalidate();
}

// Changes one side and leaves the others and the uniform size. A "bordersize" without a comma
// later in the list sets the side back to 0, so the order of the words matters.
void SetSideBorderSize(Control& control, const std::wstring& value, LONG& side) {
  side = Scale(ReadAttributeInt(value));
  control.Invalidate();
}

// The enabled flag stays: "disabled" only changes the look.
void SetStateWord(Control& control, const std::wstring& value, int& hot_alpha) {
  // Has no value until ReadControlState succeeds; an unknown word returns before it is read.
  ControlStateType state;
  if (!ReadControlState(value, state))
    return;
  control.SetState(state);
  // The hot alpha is set along with the state, so the hot look appears at full strength, or
  // disappears, without a fade. The words "pushed" and "disabled" leave it as it is.
  if (state == kControlStateNormal)
    hot_alpha = 0;
  if (state == kControlStateHot)
    hot_alpha = 255;
  control.Invalidate();
}

// An auto-sized control measures its background images, so a new one may change its size.
void ArrangeOrInvalidateForImage(Control& control) {
  if (HasAutoDimension(control)) {
    control.ArrangeAncestor();
    return;
  }
  control.Invalidate();
}

void SetBackgroundStateImage(Control& control, ControlStateType state, const std::wstring& value) {
  control.GetStateImages().SetImage(kStateImageBk, state, value);
  ArrangeOrInvalidateForImage(control);
}

// Foreground images take no part in measuring, as GetSizingImage asks only for the background
// kind, so a repaint is enough even for an auto-sized control.
void SetForeStateImage(Control& control, ControlStateType state, const std::wstring& value) {
  control.GetStateImages().SetImage(kStateImageFore, state, value);
  control.Invalidate();
}

}  // namespace

// The table is built on the first call and shared by all controls. Its setters are lambdas without
// captures, which is what lets them convert to plain function pointers, so each gets the control
// as an argument. Should a word be listed twice, the map keeps the first entry.
void Control::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // Defined here so that the setters reach the protected fields.
  static const WordTable kWords = {
      // Geometry.
      {L"class", [](Control& c, const std::wstring& v) { c.ApplyClass(v); }},
      {L"name", [](Control& c, const std::wstring& v) { c.SetName(v); }},
      {L"halign",
       [](Control& c, const std::wstring& v) {
         static const std::map<std::wstring, HorAlignType> kAligns = {
             {L"left", kHorAlignLeft}, {L"center", kHorAlignCenter}, {L"right", kHorAlignRight}};
         // An unknown word keeps the present alignment. A known one is only stored, with no new
         // arrangement requested here.
         auto found = kAligns.find(v);
         if (found != kAligns.end())
           c.horizontal_alignment_ = found->second;
       }},
      {L"valign",
       [](Control& c, const std::wstring& v) {
         static const std::map<std::wstring, VerAlignType> kAligns = {
             {L"top", kVerAlignTop}, {L"center", kVerAlignCenter}, {L"bottom", kVerAlignBottom}};
         auto found = kAligns.find(v);
         if (found != kAligns.end())
           c.vertical_alignment_ = found->second;
       }},
      {L"float",
       [](Control& c, const std::wstring& v) {
         bool value = ReadAttributeBool(v);
         // The ancestor is re-arranged only when the flag really changes.
         if (value == c.float_)
           return;
         c.float_ = value;
         c.ArrangeAncestor();
       }},
      {L"margin", [](Control& c, const std::wstring& v) { c.SetMargin(ReadAttributeRect(v)); }},
      {L"width",
       [](Control& c, const std::wstring& v) { SetFixedDimension(c, v, c.fixed_size_.cx); }},
      {L"height",
       [](Control& c, const std::wstring& v) { SetFixedDimension(c, v, c.fixed_size_.cy); }},
      {L"minwidth",
       [](Control& c, const std::wstring& v) { SetMinDimension(c, v, c.min_size_.cx); }},
      {L"minheight",
       [](Control& c, const std::wstring& v) { SetMinDimension(c, v, c.min_size_.cy); }},
      {L"maxwidth",
       [](Control& c, const std::wstring& v) { SetMaxDimension(c, v, c.max_size_.cx); }},
      {L"maxheight",
       [](Control& c, const std::wstring& v) { SetMaxDimension(c, v, c.max_size_.cy); }},
      {L"renderoffset",
       [](Control& c, const std::wstring& v) {
         POINT offset = ReadAttributePoint(v);
         // Both axes are stored together so that one repaint covers them; SetRenderOffsetX and
         // SetRenderOffsetY would each request their own.
         c.render_offset_ = {Scale(offset.x), Scale(offset.y)};
         c.Invalidate();
       }},

      // Colours, border, state.
      {L"bkcolor",
       [](Control& c, const std::wstring& v) {
         SetColourName(c, SkipLeadingControls(v), c.background_colour_);
       }},
      {L"bkcolor1",
       [](Control& c, const std::wstring& v) {
         // Writes the same field as "bkcolor", so the later of the two words in a list wins.
         SetColourName(c, SkipLeadingControls(v), c.background_colour_);
       }},
      {L"normalcolor",
       [](Control& c, const std::wstring& v) { c.SetStateColor(kControlStateNormal, v); }},
      {L"hotcolor",
       [](Control& c, const std::wstring& v) { c.SetStateColor(kControlStateHot, v); }},
      {L"pushedcolor",
       [](Control& c, const std::wstring& v) { c.SetStateColor(kControlStatePushed, v); }},
      {L"disabledcolor",
       [](Control& c, const std::wstring& v) { c.SetStateColor(kControlStateDisabled, v); }},
      {L"bordercolor",
       [](Control& c, const std::wstring& v) {
         if (v == c.border_colour_)
           return;
         c.border_colour_ = v;
         c.Invalidate();
       }},
      {L"bordersize",
       [](Control& c, const std::wstring& v) {
         SetBorderSizes(c, v, c.border_size_, c.side_border_sizes_);
       }},
      {L"leftbordersize",
       [](Control& c, const std::wstring& v) {
         SetSideBorderSize(c, v, c.side_border_sizes_.left);
       }},
      {L"topbordersize",
       [](Control& c, const std::wstring& v) {
         SetSideBorderSize(c, v, c.side_border_sizes_.top);
       }},
      {L"rightbordersize",
       [](Control& c, const std::wstring& v) {
         SetSideBorderSize(c, v, c.side_border_sizes_.right);
       }},
      {L"bottombordersize",
       [](Control& c, const std::wstring& v) {
         SetSideBorderSize(c, v, c.side_border_sizes_.bottom);
       }},
      {L"borderround",
       [](Control& c, const std::wstring& v) { c.SetBorderRound(ReadAttributeSize(v)); }},
      {L"alpha",
       [](Control& c, const std::wstring& v) {
         c.alpha_ = ReadAttributeInt(v);
         c.Invalidate();
       }},
      {L"state", [](Control& c, const std::wstring& v) { SetStateWord(c, v, c.hot_alpha_); }},
      {L"cursortype",
       [](Control& c, const std::wstring& v) {
         static const std::map<std::wstring, CursorType> kCursors = {
             {L"arrow", kCursorArrow}, {L"hand", kCursorHand}, {L"ibeam", kCursorHandIbeam}};
         // The word "ibeam" selects kCursorHandIbeam; a word not in the map leaves the cursor as
         // it was.
         auto found = kCursors.find(v);
         if (found != kCursors.end())
           c.cursor_type_ = found->second;
       }},

      // Images.
      {L"bkimage", [](Control& c, const std::wstring& v) { c.SetBkImage(v); }},
      {L"bkimageadaptlanguage",
       [](Control& c, const std::wstring& v) { c.adapt_language_ = ReadAttributeBool(v); }},
      {L"normalimage",
       [](Control& c, const std::wstring& v) {
         SetBackgroundStateImage(c, kControlStateNormal, v);
       }},
      {L"hotimage",
       [](Control& c, const std::wstring& v) {
         // Giving a hot image also turns hot fading on. To have the image without the fade,
         // "fadehot" must come after this word in the list; placed before it, it is overridden.
         c.animations_.SetFadeHot(true);
         SetBackgroundStateImage(c, kControlStateHot, v);
       }},
      {L"pushedimage",
       [](Control& c, const std::wstring& v) {
         SetBackgroundStateImage(c, kControlStatePushed, v);
       }},
      {L"disabledimage",
       [](Control& c, const std::wstring& v) {
         SetBackgroundStateImage(c, kControlStateDisabled, v);
       }},
      {L"forenormalimage",
       [](Control& c, const std::wstring& v) { SetForeStateImage(c, kControlStateNormal, v); }},
      {L"forehotimage",
       [](Control& c, const std::wstring& v) {
         // The same ordering with "fadehot" applies to the foreground hot image.
         c.animations_.SetFadeHot(true);
         SetForeStateImage(c, kControlStateHot, v);
       }},
      {L"forepushedimage",
       [](Control& c, const std::wstring& v) { SetForeStateImage(c, kControlStatePushed, v); }},
      {L"foredisabledimage",
       [](Control& c, const std::wstring& v) { SetForeStateImage(c, kControlStateDisabled, v); }},

      // Behaviour.
      {L"tooltiptext", [](Control& c, const std::wstring& v) { c.SetToolTipText(v); }},
      {L"tooltiptextid", [](Control& c, const std::wstring& v) { c.SetToolTipTextId(v); }},
      {L"dataid", [](Control& c, const std::wstring& v) { c.SetDataID(v); }},
      {L"enabled", [](Control& c, const std::wstring& v) { c.SetEnabled(ReadAttributeBool(v)); }},
      {L"mouse",
       [](Control& c, const std::wstring& v) { c.SetMouseEnabled(ReadAttributeBool(v)); }},
      {L"keyboard",
       [](Control& c, const std::wstring& v) { c.SetKeyboardEnabled(ReadAttributeBool(v)); }},
      {L"visible", [](Control& c, const std::wstring& v) { c.SetVisible(ReadAttributeBool(v)); }},
      {L"fadevisible",
       [](Control& c, const std::wstring& v) { c.SetFadeVisible(ReadAttributeBool(v)); }},
      {L"menu",
       [](Control& c, const std::wstring& v) { c.SetContextMenuUsed(ReadAttributeBool(v)); }},
      {L"cache", [](Control& c, const std::wstring& v) { c.use_cache_ = ReadAttributeBool(v); }},
      // Any value turns it on: a skin that wants focus leaves the word out.
      {L"nofocus", [](Control& c, const std::wstring&) { c.no_focus_ = true; }},
      {L"receivepointer",
       [](Control& c, const std::wstring& v) { c.receive_pointer_ = ReadAttributeBool(v); }},
      {L"channel", [](Control& c, const std::wstring& v) { c.SetChannel(v); }},

      // Animations.
      {L"fadealpha",
       [](Control& c, const std::wstring& v) { c.animations_.SetFadeAlpha(ReadAttributeBool(v)); }},
      {L"fadehot",
       [](Control& c, const std::wstring& v) { c.animations_.SetFadeHot(ReadAttributeBool(v)); }},
      {L"fadewidth",
       [](Control& c, const std::wstring& v) { c.animations_.SetFadeWidth(ReadAttributeBool(v)); }},
      {L"fadeheight",
       [](Control& c,
          const std::wstring& v) { c.animations_.SetFadeHeight(ReadAttributeBool(v)); }},
      {L"fadeinoutxfromleft",
       [](Control& c,
          const std::wstring& v) { c.animations_.SetFadeInOutX(ReadAttributeBool(v), false); }},
      {L"fadeinoutxfromright",
       [](Control& c,
          const std::wstring& v) { c.animations_.SetFadeInOutX(ReadAttributeBool(v), true); }},
      {L"fadeinoutyfromtop",
       [](Control& c,
          const std::wstring& v) { c.animations_.SetFadeInOutY(ReadAttributeBool(v), false); }},
      {L"fadeinoutyfrombottom",
       [](Control& c,
          const std::wstring& v) { c.animations_.SetFadeInOutY(ReadAttributeBool(v), true); }},
  };
  // Names must match exactly, including case and any blank that ended up in front of the word.
  auto found = kWords.find(name);
  if (found == kWords.end()) {
    OnUnknownAttribute(name, value);
    return;
  }
  found->second(*this, value);
}

// Expects name="value" pairs separated by single spaces. In width="10" height='20' the first
// equals sign is at 5, the quotes at 6 and 9, and the space at 10, so the value is the two
// characters from 7 and the next name starts at 11. Parsing ends at the first place that breaks
// this form; pairs before it have already been applied.
void Control::ApplyAttributeList(const std::wstring& list) {
  size_t name_start = 0;
  while (name_start < list.size()) {
    size_t equals = list.find(L'=', name_start);
    if (equals == std::wstring::npos)
      return;
    size_t open_quote = equals + 1;
    if (open_quote >= list.size())
      return;
    wchar_t quote = list[open_quote];
    // Either quote character may open a value, and only the same one closes it. A value in single
    // quotes can therefore hold double quotes, which lets one list be nested in another.
    if (quote != L'"' && quote != L'\'')
      return;
    size_t close_quote = list.find(quote, open_quote + 1);
    if (close_quote == std::wstring::npos)
      return;
    SetAttribute(list.substr(name_start, equals - name_start),
                 list.substr(open_quote + 1, close_quote - open_quote - 1));
    size_t separator = close_quote + 1;
    // Exactly one space is consumed. A second one would become the first character of the next
    // name, and that name would then match no word. A single space at the very end just finishes
    // the loop.
    if (separator >= list.size() || list[separator] != L' ')
      return;
    name_start = separator + 1;
  }
}

// Applies the named classes from left to right, so where two of them set the same word, the later
// class decides.
void Control::ApplyClass(const std::wstring& names) {
  // Tested before the guard raises the count: sixteen nested calls do their work, and the
  // seventeenth returns without applying anything.
  if (class_depth >= kMaxClassDepth)
    return;
  ClassDepthGuard guard;
  for (const std::wstring& name : tbase::StringTokenize(names, L" ")) {
    std::wstring list = GlobalManager::GetClassAttributes(name);
    // The window's classes are asked only when the global ones have nothing under that name, so a
    // global class hides a window class of the same name. A control not yet in a window sees
    // global classes alone, so it must be given its window before a window class can apply.
    if (list.empty() && GetWindow())
      list = GetWindow()->GetClassAttributes(name);
    if (!list.empty())
      ApplyAttributeList(list);
  }
}

// A receiver such as ./title is searched for from this control downwards; any other name is looked
// up in the whole window, which needs the control to be in one. When no target is found, the list
// is dropped silently.
bool Control::OnApplyAttributeList(const std::wstring& receiver, const std::wstring& list) {
  Control* target = nullptr;
  if (StartsWithChildPrefix(receiver)) {
    // Kept in a local variable because the search gets a bare pointer to its characters, which
    // must stay valid until FindControl returns.
    std::wstring child_name = receiver.substr(2);
    // Flags of 0 set no visibility or enabled condition, so a list can also reach a hidden
    // control, for example to show it.
    target = FindControl(Window::FindControlFromName, const_cast<wchar_t*>(child_name.c_str()), 0);
  } else if (GetWindow()) {
    target = GetWindow()->FindControlByName(receiver);
  }
  if (target)
    target->ApplyAttributeList(list);
  // The event's other handlers and its default handling go on either way.
  return true;
}

// Setting the name already stored returns before the hot fade is touched, so repeating a hot
// colour does not undo a "fadehot" that switched the fade off.
void Control::SetStateColor(ControlStateType state, const std::wstring& name) {
  if (state_colours_[state] == name)
    return;
  // A hot colour fades in like a hot image.
  if (state == kControlStateHot)
    animations_.SetFadeHot(true);
  state_colours_[state] = name;
  Invalidate();
}

// The old background has to be stopped while its ImageInfo is still there, so this comes before
// the cache is cleared and the fields are reset.
void Control::SetBkImage(const std::wstring& text) {
  // StopGifPlay leaves a still image alone; without an ImageInfo nothing can be playing.
  if (background_image_.image_info)
    StopGifPlay();
  background_image_.ClearCache();
  background_image_.Reset();
  background_image_.attribute_text = text;
  // The text may be a bare file name, so all of it is taken as the name before
  // ParseImageAttributes looks for attributes in it.
  background_image_.file_name = text;
  ParseImageAttributes(background_image_, text);
  // Read after parsing, since the text can carry the play count. Only a count of 0 clears the
  // flag; a negative count leaves it set.
  background_may_play_ = background_image_.play_count != 0;
  ArrangeOrInvalidateForImage(*this);
}

// Each axis is scaled on its own: (4, 6) at 150 % is stored as (6, 9). HasRoundClip is true as
// soon as one of them is above zero, so (0, 0) turns the round clip off.
void Control::SetBorderRound(SIZE round) {
  border_round_ = {Scale(round.cx), Scale(round.cy)};
  Invalidate();
}

}  // namespace ui
