#pragma once

// One banner page of the main window's banner strip: a picture that opens its link when pressed.
// Built from "main/scroll_page.xml" into the strip, which owns it. UI thread.

#include <string>

#include "base/weak_callback.h"
#include "ui/controls/list_container_element.h"

namespace MainComponents {

class ScrollPage : public ui::ListContainerElement, public virtual tbase::SupportWeakCallback {
 public:
  // After the skin was built: the picture shows the image text, a press on it opens the link.
  void InitElement(const std::string& image, const std::string& link);
  // The strip is emptied next: the page lets go of its picture and its link.
  void Forget();

  ui::Control* image_control() const { return bk_image_; }
  const std::string& link() const { return link_; }

 private:
  bool OnImageButtonDown(ui::EventArgs* args);

  ui::Control* bk_image_ = nullptr;
  std::string link_;
};

}  // namespace MainComponents
