#pragma once

// Turns a skin document into a tree of controls: "Global" roots fill the process-wide fonts,
// colours and classes, "Window" roots the window's attributes (once it has a handle) and classes,
// and the other elements become controls added to their parent box.
// Lives on the UI thread.

#include <string>

#include "ui/core/global_manager.h"
#include "ui/core/xml_markup.h"

namespace ui {

class Box;
class Control;
class Window;

class WindowBuilder {
 public:
  WindowBuilder() = default;
  WindowBuilder(const WindowBuilder&) = delete;
  WindowBuilder& operator=(const WindowBuilder&) = delete;

  // Text starting with '<' is the document, anything else a path below the resource root. Null
  // when loading fails or the document holds no control.
  Control* Create(const std::wstring& xml_or_path,
                  const CreateControlCallback& callback,
                  Window* window,
                  Control* parent,
                  Box* user_root);
  // Builds again from the document already loaded.
  Control* BuildFromMarkup(const CreateControlCallback& callback,
                           Window* window,
                           Control* parent,
                           Box* user_root);
  // The first control made (and added) at this level; null when the parent is no box.
  Control* ParseChildren(uint32_t parent_element, Control* parent, Window* window);

  static Control* CreateControlByClass(const std::wstring& name);
  // The controls library names the rest of the skin's elements (labels, buttons, lists, tab
  // boxes...); it installs its factory once at start-up, before the first skin is built.
  using ControlFactory = Control* (*)(const std::wstring& name);
  static void SetControlFactory(ControlFactory factory);
  // Wires an "Event" or "BubbledEvent" element to the control's attribute-list handler.
  void AttachXmlEvent(bool bubbled, uint32_t element, Control* control);

  const XmlMarkup& markup() const { return markup_; }

 private:
  bool Load(const std::wstring& xml_or_path);
  void ApplyGlobalRoot(uint32_t root);
  void ApplyWindowRoot(uint32_t root, Window* window);
  bool HasControlChildren(uint32_t root) const;
  void IncludeSkin(uint32_t element, Control* parent, Window* window);
  Control* CreateControl(const std::wstring& name);

  XmlMarkup markup_;
  CreateControlCallback callback_;
};

}  // namespace ui
