/*
 * Keeps a label's text and look, measures it for the layout and draws it. SetAttribute sorts skin
 * words into the fields; a change of text or padding goes through ArrangeOrInvalidate, as it can
 * alter the size. MeasureText and PaintText both start from GetText, and both first copy
 * single_line_ into text_style_, so that they work with the same line mode. The gradient and
 * outline effect is created on first use and from then on takes over the drawing.
 */
#pragma once

// A control with a text: a plain text or a language-string id, a font, a colour per state,
// DrawText alignment, a padding and an optional gradient and outline effect. Made on a control
// ("Label", sized to its text) or on a box ("LabelBox", stretched, children on top of each other);
// every button, check box and option is one. Lives on the UI thread.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "base/code_page_conversion.h"
#include "ui/controls/label_text_rules.h"
#include "ui/core/default_text_colors.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/framework/attribute_reader.h"
#include "ui/framework/box.h"
#include "ui/framework/layout.h"
#include "ui/framework/window.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/render_factory.h"
#include "ui/render/text_effect.h"

namespace ui {

// The base depends on the template parameter, so its members must be reached through this-> or the
// base's name; a bare name would not be looked up there.
template <typename InheritBaseClass>
class LabelTemplate : public InheritBaseClass {
 public:
  // The requires clauses leave one default constructor for each of the two bases; any other base
  // gets none.
  LabelTemplate() requires std::is_same_v<InheritBaseClass, Control> {
    this->fixed_size_ = {kDimensionAuto, kDimensionAuto};
  }
  LabelTemplate() requires std::is_same_v<InheritBaseClass, Box> : InheritBaseClass(new Layout) {}

  // A stored text wins over the id. The id is looked up anew on each call, so its string is not
  // kept here.
  virtual std::wstring GetText() const {
    if (!text_.empty() || text_id_.empty())
      return text_;
    return LanguageTable::GetInstance().GetString(text_id_);
  }
  virtual std::string GetUTF8Text() const { return tbase::UTF16ToUTF8(GetText()); }
  // Setting an empty text brings the id's string back into view, if there is an id.
  virtual void SetText(const std::wstring& text) {
    if (text == text_)
      return;
    text_ = text;
    ArrangeOrInvalidate();
  }
  virtual void SetUTF8Text(const std::string& text) { SetText(tbase::UTF8ToUTF16(text)); }
  // With clear_text the stored text is emptied, so that the id's text shows.
  virtual void SetTextId(const std::wstring& id, bool clear_text = false) {
    // The same id still goes through when clear_text is set, since a stored text may be hiding it.
    if (id == text_id_ && !clear_text)
      return;
    text_id_ = id;
    if (clear_text)
      text_.clear();
    ArrangeOrInvalidate();
  }
  virtual std::wstring GetTextId() const { return text_id_; }
  virtual void SetUTF8TextId(const std::string& id, bool clear_text = false) {
    SetTextId(tbase::UTF8ToUTF16(id), clear_text);
  }
  // Creates the effect if need be; without a render factory there is none and the call does
  // nothing. An empty colour name is passed on as 0.
  virtual void SetGradientOutline(const std::wstring& colour1,
                                  const std::wstring& colour2,
                                  int width,
                                  bool gradient) {
    if (ITextEffect* effect = TextEffect())
      effect->SetOutlineGradient(ColourOf(colour1), ColourOf(colour2), width, gradient);
  }
  virtual void SetGradientText(const std::wstring& colour1,
                               const std::wstring& colour2,
                               float width_ratio,
                               float height_ratio) {
    if (ITextEffect* effect = TextEffect())
      effect->SetTextGradient(ColourOf(colour1), ColourOf(colour2), width_ratio, height_ratio);
  }
  // Pixels after each character; only once an effect exists.
  virtual void SetTextEffectSpacing(int pixels) {
    if (text_effect_)
      text_effect_->SetLayoutMode(pixels);
  }

  void Activate() override {
    if (!this->IsActivatable() || !this->GetWindow())
      return;
    this->SendEvent(kEventClick);
  }

  // A hot text colour is enough to make the control react to the mouse, even where the base has
  // nothing to show for it.
  bool HasHotState() override {
    return !TextColourName(kControlStateHot).empty() || InheritBaseClass::HasHotState();
  }

  // The first group that knows the word ends the search; the base class sees only words that none
  // of them takes.
  void SetAttribute(const std::wstring& name, const std::wstring& value) override {
    if (SetStyleWord(name, value) || SetContentWord(name, value) || SetColourWord(name, value) ||
        SetEffectWord(name, value))
      return;
    InheritBaseClass::SetAttribute(name, value);
  }

  // Gives the size with padding for automatic dimensions. With both automatic, a text of 60 by 16
  // and a padding of 4 on the left and right, the result is 68 by 16. Empty text, or a label not
  // yet in a window, gives {0, 0} without padding.
  SIZE MeasureText(SIZE available, bool& re_measure) override {
    text_style_ = WithSingleLine(text_style_, single_line_);
    // Only a fixed width in pixels limits the lines here; 0 stands for no limit.
    int wrap_width = this->GetFixedWidth() >= 0 ? this->GetFixedWidth() : 0;
    std::wstring text = GetText();
    IRenderContext* context = RenderContext();
    if (text.empty() || !context)
      return {0, 0};
    RECT measured = context->MeasureText(text, font_id_, text_style_, wrap_width);
    SIZE text_size = {measured.right - measured.left, measured.bottom - measured.top};
    int padding_x = text_padding_.left + text_padding_.right;
    SIZE size = {0, 0};
    if (this->GetFixedWidth() == kDimensionAuto)
      size.cx = padding_x + text_size.cx;
    if (this->GetFixedHeight() == kDimensionAuto) {
      if (WrapsAtAvailableWidth()) {
        // Set even if the text fits this time, because the next room offered may be narrower.
        re_measure = true;
        FitToWidth(*context, text, available.cx - padding_x, text_size);
      }
      size.cx = padding_x + text_size.cx;
      size.cy = text_padding_.top + text_padding_.bottom + text_size.cy;
    }
    if (text_effect_)
      size.cx += EffectSpacingWidth(text, single_line_, text_effect_->GetLayoutMode());
    return size;
  }

  UINT GetTextStyle() const { return text_style_; }
  void SetTextStyle(UINT style) { text_style_ = style; }
  bool IsSingleLine() const { return single_line_; }
  bool IsLineLimit() const { return line_limit_; }
  RECT GetTextPadding() const { return text_padding_; }
  const std::wstring& GetFont() const { return font_id_; }
  ITextEffect* GetTextEffect() const { return text_effect_.get(); }
  // Empty when the state has no text colour.
  std::wstring TextColourName(ControlStateType state) const {
    auto found = text_colours_.find(state);
    return found == text_colours_.end() ? std::wstring() : found->second;
  }
  // A hot colour also turns on the hot fade, which PaintText relies on to blend the two colours. A
  // colour cannot change the size, so a repaint is enough.
  void SetTextColor(ControlStateType state, const std::wstring& name) {
    if (state == kControlStateHot)
      this->GetAnimationManager().SetFadeHot(true);
    text_colours_[state] = name;
    this->Invalidate();
  }

 protected:
  // During a hot fade the normal colour is drawn in full and the hot one over it with the current
  // alpha: at 0 only the normal text is drawn, at 255 the hot text is opaque. Other states are
  // drawn once, in full.
  void PaintText(IRenderContext* context) override {
    std::wstring text = GetText();
    if (text.empty())
      return;
    RECT rect = TextRect();
    // Resolved before the fade test, so a pushed label without a pushed colour counts as hot or
    // normal and takes part in the fade.
    ControlStateType state = ResolveTextState(text_colours_, this->GetState());
    // Align words and SetTextStyle can change the single-line bit as well; single_line_ has the
    // last word.
    text_style_ = WithSingleLine(text_style_, single_line_);
    bool fading = this->GetAnimationManager().GetAnimationPlayer(kAnimationHot) != nullptr;
    bool has_hot = !TextColourName(kControlStateHot).empty();
    if (fading && has_hot && (state == kControlStateNormal || state == kControlStateHot)) {
      if (!TextColourName(kControlStateNormal).empty())
        DrawLabelText(context, rect, text, kControlStateNormal, 255);
      if (this->GetHotAlpha() > 0)
        DrawLabelText(context, rect, text, kControlStateHot, this->GetHotAlpha());
      return;
    }
    DrawLabelText(context, rect, text, state, 255);
  }

  // The control's rectangle less the text padding.
  RECT TextRect() const {
    RECT rect = this->GetPos(true);
    rect.left += text_padding_.left;
    rect.top += text_padding_.top;
    rect.right -= text_padding_.right;
    rect.bottom -= text_padding_.bottom;
    return rect;
  }

  // A new size for an auto-sized label, a repaint otherwise.
  void ArrangeOrInvalidate() {
    if (HasAutoDimension(*this)) {
      this->ArrangeAncestor();
      return;
    }
    this->Invalidate();
  }

  static DWORD ColourOf(const std::wstring& name) {
    return name.empty() ? 0 : GlobalManager::GetTextColor(name);
  }

  std::wstring font_id_;
  // DrawText flags. The single-line bit in here is overwritten from single_line_ before measuring
  // and painting.
  UINT text_style_ = kLabelTextStyle;
  bool single_line_ = true;
  bool line_limit_ = false;
  // Already scaled for the DPI when it comes from the skin, so it must not be scaled again on use.
  RECT text_padding_ = {0, 0, 0, 0};
  std::wstring text_;
  std::wstring text_id_;
  // Hot and pushed have no entry at first, so both fall back to the normal colour.
  std::map<ControlStateType, std::wstring> text_colours_ = {
      {kControlStateNormal, DefaultTextColor},
      {kControlStateDisabled, DefaultDisabledTextColor}};
  // Null until a gradient or outline is first set; afterwards it stays for the life of the label.
  std::unique_ptr<ITextEffect> text_effect_;

 private:
  // Null while the label is in no window, which makes MeasureText give an empty size.
  IRenderContext* RenderContext() const {
    Window* window = this->GetWindow();
    return window ? window->GetRenderContext() : nullptr;
  }

  // A multi-line label of auto width, free to grow, wraps where its parent's room ends; the
  // float layout measures it again with every new room.
  bool WrapsAtAvailableWidth() const {
    return !single_line_ && this->GetFixedWidth() == kDimensionAuto &&
           this->GetMaxWidth() == kDimensionStretch;
  }

  // room excludes the horizontal padding. With a room of 100, a text 250 wide and 16 high that
  // wraps into three such lines becomes {100, 48}: the width is the whole room, even if every line
  // is shorter. A text that fits keeps its size.
  void FitToWidth(IRenderContext& context, const std::wstring& text, int room, SIZE& text_size) {
    if (text_size.cx <= room)
      return;
    // No room at all still wraps, one character a line, rather than not at all.
    room = std::max(room, 1);
    RECT wrapped = context.MeasureText(text, font_id_, text_style_, room);
    text_size = {room, wrapped.bottom - wrapped.top};
  }

  void DrawLabelText(IRenderContext* context,
                     const RECT& rect,
                     const std::wstring& text,
                     ControlStateType state,
                     int alpha) {
    DWORD colour = ColourOf(TextColourName(state));
    if (text_effect_) {
      context->DrawTextWithEffect(rect, text, colour, font_id_, text_style_, text_effect_.get(),
                                  line_limit_);
      return;
    }
    context->DrawText(rect, text, colour, font_id_, text_style_, static_cast<BYTE>(alpha),
                      line_limit_);
  }

  // If no factory is there yet, nothing is stored and the next call tries again.
  ITextEffect* TextEffect() {
    if (text_effect_)
      return text_effect_.get();
    if (IRenderFactory* factory = GlobalManager::GetRenderFactory())
      text_effect_ = factory->CreateTextEffect();
    return text_effect_.get();
  }

  bool SetStyleWord(const std::wstring& name, const std::wstring& value) {
    if (name == L"align") {
      text_style_ = ApplyAlignWords(text_style_, value);
      return true;
    }
    if (name == L"endellipsis") {
      text_style_ =
          ReadAttributeBool(value) ? text_style_ | DT_END_ELLIPSIS : text_style_ & ~DT_END_ELLIPSIS;
      return true;
    }
    if (name == L"linelimit") {
      SetFlag(line_limit_, ReadAttributeBool(value));
      return true;
    }
    if (name == L"singleline") {
      SetFlag(single_line_, ReadAttributeBool(value));
      return true;
    }
    return false;
  }

  void SetFlag(bool& flag, bool value) {
    if (flag == value)
      return;
    flag = value;
    this->Invalidate();
  }

  bool SetContentWord(const std::wstring& name, const std::wstring& value) {
    if (name == L"text") {
      SetText(value);
      return true;
    }
    if (name == L"textid") {
      // Keeps a text set earlier, which goes on hiding the id's string whatever the order of the
      // two words in the skin.
      SetTextId(value, false);
      return true;
    }
    if (name == L"font") {
      font_id_ = value;
      this->Invalidate();
      return true;
    }
    if (name == L"textpadding") {
      RECT padding = ReadAttributeRect(value);
      DpiScale::GetInstance().ScaleRect(padding);
      text_padding_ = padding;
      ArrangeOrInvalidate();
      return true;
    }
    return false;
  }

  // Returns false for an unknown word, so that SetAttribute can try the next group.
  bool SetColourWord(const std::wstring& name, const std::wstring& value) {
    static const std::map<std::wstring, ControlStateType> kWords = {
        {L"normaltextcolor", kControlStateNormal},
        {L"hottextcolor", kControlStateHot},
        {L"pushedtextcolor", kControlStatePushed},
        {L"disabledtextcolor", kControlStateDisabled},
    };
    auto found = kWords.find(name);
    if (found == kWords.end())
      return false;
    SetTextColor(found->second, value);
    return true;
  }

  // A value that cannot be read leaves the effect as it was, yet the word counts as handled and
  // does not reach the base class.
  bool SetEffectWord(const std::wstring& name, const std::wstring& value) {
    if (name == L"gradient_text") {
      if (auto read = ReadGradientText(value)) {
        // The gradient comes first because it creates the effect; the spacing is dropped while
        // there is none.
        SetGradientText(read->colour1, read->colour2, read->width_ratio, read->height_ratio);
        if (read->spacing)
          SetTextEffectSpacing(*read->spacing);
      }
      return true;
    }
    if (name == L"gradient_outline") {
      if (auto read = ReadGradientOutline(value))
        SetGradientOutline(read->colour1, read->colour2, read->width, read->gradient);
      return true;
    }
    return false;
  }
};

using Label = LabelTemplate<Control>;
using LabelBox = LabelTemplate<Box>;

}  // namespace ui
