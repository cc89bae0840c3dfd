/*
 * Loading accepts inline text, an archive entry or a file. BuildFromMarkup then applies the root's
 * own settings to the window and lets ParseChildren walk the element tree, building each control's
 * children before the control joins its parent. Elements are plain indices into markup_, and index
 * 0 ends every child or sibling walk. An Include runs a second builder with the same callback,
 * window and parent, so its controls land beside those of the including skin. The callback must be
 * stored before any element is built, because unknown element names are resolved through it.
 */
#include "ui/framework/window_builder.h"

#include <cwchar>

#include "base/string_util.h"
#include "ui/core/default_text_colors.h"
#include "ui/core/resource_path.h"
#include "ui/core/xml_markup_node.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/event_args.h"
#include "ui/framework/hbox.h"
#include "ui/framework/layout.h"
#include "ui/framework/tile_box.h"
#include "ui/framework/vbox.h"
#include "ui/framework/window.h"
#include "ui/framework/window_attributes.h"

namespace ui {

namespace {

// "count" and "source" of an Include are read through buffers of this many characters.
constexpr size_t kIncludeTextLimit = 499;
// A skin that includes itself, directly or through others, stops here instead of overflowing
// the stack.
constexpr int kMaxIncludeDepth = 16;
// Shared by all builders because each Include runs a builder of its own; a member would start
// again at 0 on every level. A plain int is enough on the UI thread.
int include_depth = 0;

// The match is exact and case-sensitive: "True" and "1" both read as false.
bool IsFlagTrue(const std::wstring& value) {
  return value == L"true";
}

// HasControlChildren and ParseChildren both rely on this list, so a name added here is never built
// as a control, at any depth.
bool IsResourceElement(const std::wstring& name) {
  return name == L"Image" || name == L"Font" || name == L"Class" || name == L"TextColor";
}

std::wstring NameOf(const XmlMarkup& markup, uint32_t element) {
  return markup.GetName(element);
}

// Gives 0 when the element has no child, which the loops below use as their end.
uint32_t FirstChild(const XmlMarkup& markup, uint32_t element) {
  return markup.elements()[element].first_child;
}

uint32_t NextSibling(const XmlMarkup& markup, uint32_t element) {
  return markup.elements()[element].next_sibling;
}

XmlMarkupNode ReadNode(const XmlMarkup& markup, uint32_t element) {
  XmlMarkupNode node(&markup, static_cast<int32_t>(element));
  node.ReadAttributes();
  return node;
}

// Attributes the element leaves out keep the defaults set here: size 12 and every style off.
void AddFontElement(const XmlMarkupNode& node) {
  std::wstring id;
  std::wstring face;
  int size = 12;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool is_default = false;
  for (int i = 0; i < node.attribute_count(); ++i) {
    std::wstring name = node.GetAttributeName(i);
    const wchar_t* value = node.GetAttributeValue(i);
    if (name == L"id") {
      id = value;
    } else if (name == L"name") {
      face = value;
    } else if (name == L"size") {
      // Trailing text is ignored, so "14px" gives 14, while text without leading digits gives 0
      // and replaces the default of 12.
      size = static_cast<int>(std::wcstol(value, nullptr, 10));
    } else if (name == L"bold") {
      bold = IsFlagTrue(value);
    } else if (name == L"underline") {
      underline = IsFlagTrue(value);
    } else if (name == L"italic") {
      italic = IsFlagTrue(value);
    } else if (name == L"default") {
      is_default = IsFlagTrue(value);
    }
  }
  // A font without a face is dropped, but an empty id is still passed on.
  if (face.empty()) {
    return;
  }
  GlobalManager::AddFont(id, face, size, bold, underline, italic, is_default);
}

// Strips spaces and characters with codes below 30, such as tabs and line breaks. ReadClassElement
// needs this because it puts a space before each attribute it appends.
std::wstring TrimLeadingBlanks(const std::wstring& text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == L' ' || text[start] < 30)) {
    ++start;
  }
  return text.substr(start);
}

// The quote the value does not contain, so that the attribute list reads the value back whole.
std::wstring Quoted(const std::wstring& value) {
  wchar_t quote = value.find(L'"') != std::wstring::npos ? L'\'' : L'"';
  return quote + value + quote;
}

// The class name and its attribute-list text.
std::pair<std::wstring, std::wstring> ReadClassElement(const XmlMarkupNode& node) {
  std::wstring class_name;
  std::wstring attributes;
  for (int i = 0; i < node.attribute_count(); ++i) {
    std::wstring name = node.GetAttributeName(i);
    std::wstring value = node.GetAttributeValue(i);
    if (name == L"name") {
      class_name = value;
    } else if (name == L"value") {
      // The value is already attribute-list text, so it goes in as it stands, without name or
      // quotes.
      attributes += value;
    } else if (name == L"_value") {
      // "value" is taken by the ready-made list, so this spelling is how a class sets an attribute
      // that is itself called value. For example, name="btn" width="20" _value="5" yields the
      // class btn with the text width="20" value="5".
      attributes += L" value=" + Quoted(value);
    } else {
      attributes += L" " + name + L"=" + Quoted(value);
    }
  }
  return {class_name, TrimLeadingBlanks(attributes)};
}

void AddTextColorElement(const XmlMarkupNode& node) {
  std::wstring name;
  std::wstring value;
  for (int i = 0; i < node.attribute_count(); ++i) {
    std::wstring attribute = node.GetAttributeName(i);
    if (attribute == L"name") {
      name = node.GetAttributeValue(i);
    } else if (attribute == L"value") {
      value = node.GetAttributeValue(i);
    }
  }
  // An empty value has no digits to read; it defines nothing.
  if (name.empty() || value.empty()) {
    return;
  }
  // The first character is skipped whatever it is, and the rest is read as hexadecimal:
  // "#FF336699" gives 0xFF336699.
  DWORD argb = static_cast<DWORD>(std::wcstoul(value.c_str() + 1, nullptr, 16));
  GlobalManager::AddTextColor(name, argb);
}

// Names not listed here are ignored.
void ApplyGlobalAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"disabledfontcolor") {
    DefaultDisabledTextColor = value;
    return;
  }
  if (name == L"defaultfontcolor") {
    DefaultTextColor = value;
    return;
  }
  // Looked up only: an unknown name enters the colour map with 0.
  if (name == L"linkfontcolor" || name == L"linkhoverfontcolor" || name == L"selectedcolor") {
    GlobalManager::GetTextColor(value);
  }
}

}  // namespace

Control* WindowBuilder::Create(const std::wstring& xml_or_path,
                               const CreateControlCallback& callback,
                               Window* window,
                               Control* parent,
                               Box* user_root) {
  if (!Load(xml_or_path)) {
    return nullptr;
  }
  return BuildFromMarkup(callback, window, parent, user_root);
}

// The first character decides: '<' means inline markup. Other text is tried in the archive first
// and as a file only when the archive has no such entry; an entry that is found but fails to parse
// does not fall back to the file.
bool WindowBuilder::Load(const std::wstring& xml_or_path) {
  if (!xml_or_path.empty() && xml_or_path[0] == L'<') {
    return markup_.Load(xml_or_path.c_str());
  }
  // The archive lookup puts the resource path in front, while the file fallback gets the path as
  // the caller wrote it.
  HGLOBAL block = GlobalManager::GetZipData(GlobalManager::GetResourcePath() + xml_or_path);
  if (!block) {
    return markup_.LoadFromFile(xml_or_path);
  }
  // The bytes are valid only while the block is locked, so parsing comes before the unlock, and
  // the block is freed whether or not parsing succeeded.
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  bool loaded = markup_.LoadFromUtf8(bytes, GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return loaded;
}

// With a user_root, that box takes the root element's attributes and children, parent is not used,
// and the box itself is returned. Otherwise the result is the first control of the top level. If
// parent is null too, nothing else holds that control and the caller must take it over.
Control* WindowBuilder::BuildFromMarkup(const CreateControlCallback& callback,
                                        Window* window,
                                        Control* parent,
                                        Box* user_root) {
  // Stored before building starts, since CreateControl and IncludeSkin read it from the member.
  callback_ = callback;
  // Index 0 stands for "no element", so a document with a root has at least two entries and the
  // root is entry 1.
  if (markup_.count() < 2) {
    return nullptr;
  }
  constexpr uint32_t kRoot = 1;
  // Without a window the root's settings and classes are skipped, but its controls are still
  // built.
  if (window) {
    std::wstring root_name = NameOf(markup_, kRoot);
    if (root_name == L"Global") {
      ApplyGlobalRoot(kRoot);
    } else if (root_name == L"Window") {
      ApplyWindowRoot(kRoot, window);
    }
  }
  // A document of resources alone ends here with null even when a user_root was given, and that
  // box is left untouched.
  if (!HasControlChildren(kRoot)) {
    return nullptr;
  }
  if (!user_root) {
    return ParseChildren(kRoot, parent, window);
  }
  XmlMarkupNode root = ReadNode(markup_, kRoot);
  for (int i = 0; i < root.attribute_count(); ++i) {
    user_root->SetAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
  }
  ParseChildren(kRoot, user_root, window);
  return user_root;
}

// Classes found here are process-wide, unlike those of a "Window" root, which go to that window
// only.
void WindowBuilder::ApplyGlobalRoot(uint32_t root) {
  XmlMarkupNode root_node = ReadNode(markup_, root);
  for (int i = 0; i < root_node.attribute_count(); ++i) {
    ApplyGlobalAttribute(root_node.GetAttributeName(i), root_node.GetAttributeValue(i));
  }
  for (uint32_t child = FirstChild(markup_, root); child; child = NextSibling(markup_, child)) {
    std::wstring name = NameOf(markup_, child);
    XmlMarkupNode node = ReadNode(markup_, child);
    if (name == L"Font") {
      AddFontElement(node);
    } else if (name == L"Class") {
      auto [class_name, attributes] = ReadClassElement(node);
      if (!class_name.empty()) {
        GlobalManager::AddClass(class_name, attributes);
      }
    } else if (name == L"TextColor") {
      AddTextColorElement(node);
    }
  }
}

void WindowBuilder::ApplyWindowRoot(uint32_t root, Window* window) {
  if (window->GetHWND()) {
    XmlMarkupNode root_node = ReadNode(markup_, root);
    for (int i = 0; i < root_node.attribute_count(); ++i) {
      ApplyWindowAttribute(window, root_node.GetAttributeName(i), root_node.GetAttributeValue(i));
    }
  }
  // Classes need no handle, so they are recorded even when the attributes above were skipped. A
  // Font or TextColor below a "Window" root has no effect: this loop passes over it and
  // ParseChildren skips it.
  for (uint32_t child = FirstChild(markup_, root); child; child = NextSibling(markup_, child)) {
    if (NameOf(markup_, child) != L"Class") {
      continue;
    }
    auto [class_name, attributes] = ReadClassElement(ReadNode(markup_, child));
    if (!class_name.empty()) {
      window->AddClass(class_name, attributes);
    }
  }
}

// Looks at names only. An Include, an Event or an unknown name counts too, so true does not
// promise that a control will be built.
bool WindowBuilder::HasControlChildren(uint32_t root) const {
  for (uint32_t child = FirstChild(markup_, root); child; child = NextSibling(markup_, child)) {
    if (!IsResourceElement(NameOf(markup_, child))) {
      return true;
    }
  }
  return false;
}

Control* WindowBuilder::ParseChildren(uint32_t parent_element, Control* parent, Window* window) {
  Control* first = nullptr;
  for (uint32_t child = FirstChild(markup_, parent_element); child;
       child = NextSibling(markup_, child)) {
    std::wstring name = NameOf(markup_, child);
    if (IsResourceElement(name)) {
      continue;
    }
    if (name == L"Include") {
      // Included controls go straight to the parent and never count as the first control of this
      // level.
      IncludeSkin(child, parent, window);
      continue;
    }
    // The built-in classes and the installed factory come first, so a callback cannot replace
    // "Box" or another name they know. Event elements are recognised only after these decline the
    // name, and the callbacks come last.
    Control* control = CreateControlByClass(name);
    if (!control && (name == L"Event" || name == L"BubbledEvent")) {
      AttachXmlEvent(name == L"BubbledEvent", child, parent);
      continue;
    }
    if (!control) {
      control = CreateControl(name);
    }
    if (!control) {
      // An element nobody can create is skipped together with its whole subtree, since its
      // children are reached only through it.
      continue;
    }
    // The order is window, attributes, children, then Add, so a control is complete when it enters
    // its parent.
    control->SetWindow(window);
    XmlMarkupNode node = ReadNode(markup_, child);
    for (int i = 0; i < node.attribute_count(); ++i) {
      control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    }
    if (FirstChild(markup_, child)) {
      // The result can be dropped because the children were added to control on the way. If
      // control is no box, its child controls are discarded but control itself stays.
      ParseChildren(child, control, window);
    }
    if (parent) {
      Box* box = dynamic_cast<Box*>(parent);
      // A parent that is no box can take none of its children, so the rest of the level is given
      // up.
      if (!box) {
        delete control;
        return nullptr;
      }
      // A refused control still belongs to this function; it is deleted and the next sibling gets
      // its turn.
      if (!box->Add(control)) {
        delete control;
        continue;
      }
    }
    if (!first) {
      first = control;
      continue;
    }
    // Without a parent nothing would own the later controls of the level.
    if (!parent) {
      delete control;
    }
  }
  return first;
}

void WindowBuilder::IncludeSkin(uint32_t element, Control* parent, Window* window) {
  XmlMarkupNode node = ReadNode(markup_, element);
  if (node.attribute_count() == 0) {
    return;
  }
  int count = 1;
  std::wstring source;
  bool has_source = false;
  for (int i = 0; i < node.attribute_count(); ++i) {
    std::wstring name = node.GetAttributeName(i);
    std::wstring value = std::wstring(node.GetAttributeValue(i)).substr(0, kIncludeTextLimit);
    if (name == L"count") {
      // Zero, a negative number or text without digits makes the loop below run no times.
      count = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
    } else if (name == L"source") {
      source = value;
      has_source = true;
    }
  }
  // An included skin stays below the resource root, as relative paths are kept there.
  if (!has_source || !IsRelativePath(source) || include_depth >= kMaxIncludeDepth) {
    return;
  }
  // The outermost Include sees depth 0 and the sixteenth nested one sees 15; the next one finds 16
  // and is turned away above.
  ++include_depth;
  for (int i = 0; i < count; ++i) {
    // Each copy needs its own builder: loading into this one would replace markup_ while
    // ParseChildren is still walking it. A count of 3 therefore loads the source three times and
    // adds three sets of controls to the parent.
    WindowBuilder builder;
    builder.Create(source, callback_, window, parent, nullptr);
  }
  --include_depth;
}

// The process-wide callback is asked first. A null from it is no final answer: the builder's own
// callback then gets the name.
Control* WindowBuilder::CreateControl(const std::wstring& name) {
  const CreateControlCallback& global_callback = GlobalManager::GetCreateControlCallback();
  if (global_callback) {
    if (Control* control = global_callback(name)) {
      return control;
    }
  }
  if (callback_) {
    return callback_(name);
  }
  return nullptr;
}

namespace {

WindowBuilder::ControlFactory control_factory = nullptr;  // set once at start-up

}  // namespace

void WindowBuilder::SetControlFactory(ControlFactory factory) {
  control_factory = factory;
}

Control* WindowBuilder::CreateControlByClass(const std::wstring& name) {
  if (name == L"Box") {
    return new Box(new Layout);
  }
  if (name == L"HBox") {
    return new HBox;
  }
  if (name == L"VBox") {
    return new VBox;
  }
  if (name == L"Control") {
    return new Control;
  }
  if (name == L"TileBox") {
    return new TileBox;
  }
  // Null, also when no factory is installed, tells ParseChildren to go on to events and callbacks.
  return control_factory ? control_factory(name) : nullptr;
}

// Called with the control that encloses the event element, so an event at the top level of a skin
// built without a parent is ignored.
void WindowBuilder::AttachXmlEvent(bool bubbled, uint32_t element, Control* control) {
  if (!control) {
    return;
  }
  std::wstring types;
  std::wstring receivers;
  std::wstring list;
  XmlMarkupNode node = ReadNode(markup_, element);
  for (int i = 0; i < node.attribute_count(); ++i) {
    std::wstring name = node.GetAttributeName(i);
    if (name == L"type") {
      types = node.GetAttributeValue(i);
    } else if (name == L"receiver") {
      receivers = node.GetAttributeValue(i);
    } else if (name == L"applyattribute") {
      list = node.GetAttributeValue(i);
    }
  }
  Box* box = dynamic_cast<Box*>(control);
  // Bubbled handlers are attached through Box, so on any other control the element is dropped; a
  // plain Event works on every control.
  if (bubbled && !box) {
    return;
  }
  // Types and receivers combine as a full grid: two types and three receivers attach six handlers,
  // each applying the same list to its one receiver.
  for (const std::wstring& type_word : tbase::StringTokenize(types, L" ")) {
    EventType type = ParseEventType(type_word);
    for (const std::wstring& receiver : tbase::StringTokenize(receivers, L" ")) {
      // The receiver and list are captured by value, because the handler runs after these locals
      // are gone.
      EventCallback handler = control->ToWeakCallback([control, receiver, list](EventArgs*) {
        return control->OnApplyAttributeList(receiver, list);
      });
      if (bubbled) {
        box->AttachBubbledEvent(type, handler, true);
      } else {
        control->AttachXmlEvent(type, handler);
      }
    }
  }
}

}  // namespace ui
