/*
 * Looks up a page's controls by name, searching below the page itself.
 */
#include "windows/tab_asset.h"

#include "windows/element_lookup.h"

namespace MainComponents {

ui::Control* TabAsset::FindPageControl(const std::wstring& name) const {
  return FindControlBelow(*this, name);
}

}  // namespace MainComponents
