#pragma once

// A box that includes another skin file as its subtree: "xmlfile" names the file, and each Init
// (joining a window with init) builds that file and adds its tree as one more child. Made by the
// skin builder ("ChildBox"). Lives on the UI thread.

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
  std::wstring child_xml_file_;
};

}  // namespace ui
