#pragma once

// A box that includes another skin file as its subtree: "xmlfile" names the file, and Init (joining
// a window with init) builds that file and adds its tree as a child. The framework runs Init again
// each time an ancestor is added or attached, so a box that still holds the tree it built from the
// same file builds no second copy. Made by the skin builder ("ChildBox"). Lives on the UI thread.

#include <memory>
#include <string>

#include "ui/framework/box.h"

namespace ui {

class ChildBox : public Box {
 public:
  ChildBox();

  void Init() override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

  const std::wstring& GetChildXmlFile() const { return child_xml_file_; }
  // Only stored; the file is built at the next Init.
  void SetChildXmlFile(const std::wstring& file) { child_xml_file_ = file; }

 private:
  bool HoldsTreeOf(const std::wstring& file) const;
  void KeepAsBuilt(Control* tree);

  std::wstring child_xml_file_;
  // The tree the last build added, and the file it came from.
  Control* built_ = nullptr;
  std::weak_ptr<tbase::WeakFlag> built_alive_;
  std::wstring built_file_;
  // A file refused for including itself stays refused, however often Init runs again.
  std::wstring refused_file_;
};

}  // namespace ui
