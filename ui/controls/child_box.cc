#include "ui/controls/child_box.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/code_page_conversion.h"
#include "ui/core/global_manager.h"
#include "ui/framework/layout.h"

namespace ui {
namespace {

// The files whose subtrees are being built and attached, outermost first. Every nested Init runs
// inside the attachment of its enclosing child box, so a skin that includes itself, directly or
// through others, meets its own name here at its first repeat; as every name comes from a finite
// set of skin files, the chain always ends.
std::vector<std::wstring>& FilesBeingBuilt() {
  static std::vector<std::wstring> files;
  return files;
}

bool IsBeingBuilt(const std::wstring& file) {
  const std::vector<std::wstring>& files = FilesBeingBuilt();
  return std::find(files.begin(), files.end(), file) != files.end();
}

}  // namespace

ChildBox::ChildBox() : Box(new Layout) {}

// Replaces the base hook entirely: DoInit is not run for a child box.
void ChildBox::Init() {
  if (child_xml_file_.empty() || child_xml_file_ == refused_file_ || HoldsTreeOf(child_xml_file_))
    return;
  if (IsBeingBuilt(child_xml_file_)) {
    refused_file_ = child_xml_file_;
    std::fprintf(stderr, "ChildBox: the skin \"%s\" includes itself; the box stays empty\n",
                 tbase::UTF16ToUTF8(child_xml_file_).c_str());
    RemoveAll();
    return;
  }
  // Attaching the subtree runs the Inits of the child boxes inside it.
  FilesBeingBuilt().push_back(child_xml_file_);
  Box* child = GlobalManager::CreateBox(child_xml_file_, nullptr);
  if (child && Add(child))
    KeepAsBuilt(child);
  else
    delete child;
  FilesBeingBuilt().pop_back();
  if (!child)
    RemoveAll();
}

bool ChildBox::HoldsTreeOf(const std::wstring& file) const {
  // The weak flag tells a tree still alive from a new control at the same address.
  return file == built_file_ && !built_alive_.expired() && GetItemIndex(built_) >= 0;
}

void ChildBox::KeepAsBuilt(Control* tree) {
  built_ = tree;
  built_alive_ = tree->GetWeakFlag();
  built_file_ = child_xml_file_;
}

void ChildBox::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"xmlfile")
    SetChildXmlFile(value);
  else
    Box::SetAttribute(name, value);
}

}  // namespace ui
