/*
 * Adds a selected flag to the button and switches its painting on that flag. Clicks, keys and the
 * "selected" attribute all end in Selected, which stores the flag, raises the event and repaints.
 * The three paint overrides hand over to the button while unselected and draw from the selected
 * set otherwise. Selected images share the button's state image map under their own kinds, while
 * selected colours have a map of their own.
 */
#pragma once

// A button with a check state: clicking toggles it and raises select or unselect (never a click).
// While selected it shows its selected colours, images and text colour in place of the normal
// ones. Made on a control ("CheckBox") or on a box ("CheckBoxBox"); windows read the state with
// IsSelected. Lives on the UI thread.

#include <map>
#include <string>

#include "ui/controls/button.h"
#include "ui/framework/state_image.h"

namespace ui {

template <typename InheritBaseClass>
class CheckBoxTemplate : public ButtonTemplate<InheritBaseClass> {
 public:
  // The colour map is tied to its control here, before a colour can be set or painted.
  CheckBoxTemplate() { selected_colours_.SetControl(this); }

  // With trigger, a change raises kEventSelect or kEventUnselect while in a window.
  virtual void Selected(bool select, bool trigger) {
    if (selected_ == select)
      return;
    // Stored before the event goes out, so a handler that asks IsSelected gets the new state.
    selected_ = select;
    if (this->GetWindow() && trigger) {
      // A handler may delete this control; the flag tells, and then no member may be touched any
      // more.
      std::weak_ptr<tbase::WeakFlag> alive = this->GetWeakFlag();
      this->SendEvent(select ? kEventSelect : kEventUnselect);
      if (alive.expired())
        return;
    }
    this->Invalidate();
  }

  bool IsSelected() const { return selected_; }

  void SetSelectedStateColor(ControlStateType state, const std::wstring& name) {
    selected_colours_[state] = name;
    this->Invalidate();
  }

  // Replaces the button's activation, so a toggle raises only the events of Selected.
  void Activate() override {
    if (!this->IsActivatable())
      return;
    Selected(!selected_, true);
  }

  // The first image found decides: the plain background, then the normal state images, then the
  // selected ones. A box skinned only with selected images thus still gets a size.
  Image* GetSizingImage() override {
    if (!this->GetBkImage().file_name.empty())
      return &this->GetBkImage();
    if (Image* image = this->GetStateImages().GetSizingImage(kStateImageBk))
      return image;
    return this->GetStateImages().GetSizingImage(kStateImageSelectedBk);
  }

  // Looks at the selected colours whether or not the box is selected now.
  bool HasHotState() override {
    return selected_colours_.HasHotColor() || ButtonTemplate<InheritBaseClass>::HasHotState();
  }

  void SetAttribute(const std::wstring& name, const std::wstring& value) override {
    if (SetSelectionWord(name, value))
      return;
    ButtonTemplate<InheritBaseClass>::SetAttribute(name, value);
  }

 protected:
  void PaintStateColors(IRenderContext* context) override {
    if (!selected_) {
      ButtonTemplate<InheritBaseClass>::PaintStateColors(context);
      return;
    }
    selected_colours_.Paint(context, this->paint_rect_, this->GetState());
  }

  void PaintStateImages(IRenderContext* context) override {
    if (!selected_) {
      ButtonTemplate<InheritBaseClass>::PaintStateImages(context);
      return;
    }
    StateImageMap& images = this->GetStateImages();
    images.PaintStateImage(context, kStateImageSelectedBk, this->GetState());
    images.PaintStateImage(context, kStateImageSelectedFore, this->GetState());
  }

  void PaintText(IRenderContext* context) override {
    if (!selected_) {
      ButtonTemplate<InheritBaseClass>::PaintText(context);
      return;
    }
    std::wstring text = this->GetText();
    if (text.empty())
      return;
    // The selected text colour falls back to the normal one when unset, but a disabled box takes
    // the disabled colour even if a selected one is set.
    std::wstring colour = selected_text_colour_.empty() ? this->TextColourName(kControlStateNormal)
                                                        : selected_text_colour_;
    if (this->GetState() == kControlStateDisabled)
      colour = this->TextColourName(kControlStateDisabled);
    this->text_style_ = WithSingleLine(this->text_style_, this->single_line_);
    context->DrawText(this->TextRect(), text, this->ColourOf(colour), this->font_id_,
                      this->text_style_, 255, false);
  }

  bool selected_ = false;
  std::wstring selected_text_colour_;
  StateColorMap selected_colours_;

 private:
  // Returns true when the word was one of the selection's, which keeps it from the button's own
  // attributes.
  bool SetSelectionWord(const std::wstring& name, const std::wstring& value) {
    static const std::map<std::wstring, ControlStateType> kStates = {
        {L"normal", kControlStateNormal},
        {L"hot", kControlStateHot},
        {L"pushed", kControlStatePushed},
        {L"disabled", kControlStateDisabled},
    };
    if (name == L"selected") {
      // Passes trigger, yet before the box is in a window Selected raises nothing, so an initial
      // value from a skin stays silent.
      Selected(ReadAttributeBool(value), true);
      return true;
    }
    if (name == L"selectedtextcolor") {
      selected_text_colour_ = value;
      this->Invalidate();
      return true;
    }
    // Builds the words from the state names: "hot" gives "selectedhotimage",
    // "selectedforehotimage" and "selectedhotcolor".
    for (const auto& [word, state] : kStates) {
      if (name == L"selected" + word + L"image") {
        SetSelectedImage(kStateImageSelectedBk, state, value);
        return true;
      }
      if (name == L"selectedfore" + word + L"image") {
        SetSelectedImage(kStateImageSelectedFore, state, value);
        return true;
      }
      if (name == L"selected" + word + L"color") {
        SetSelectedStateColor(state, value);
        return true;
      }
    }
    return false;
  }

  // An auto-sized check box may take its size from a selected image.
  void SetSelectedImage(StateImageType kind, ControlStateType state, const std::wstring& value) {
    this->GetStateImages().SetImage(kind, state, value);
    this->ArrangeOrInvalidate();
  }
};

using CheckBox = CheckBoxTemplate<Control>;
using CheckBoxBox = CheckBoxTemplate<Box>;

}  // namespace ui
