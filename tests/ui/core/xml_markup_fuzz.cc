// Hostile skins: parsing must stay inside the text, and every name, value and datum of a
// successful parse must be a terminated string inside it.

#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "ui/core/xml_markup.h"
#include "ui/core/xml_markup_node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ui::XmlMarkup markup;
  if (!markup.LoadFromUtf8(reinterpret_cast<const char*>(data), size)) {
    return 0;
  }
  size_t total = 0;
  for (uint32_t i = 1; i < markup.count(); ++i) {
    total += std::wcslen(markup.GetName(i)) + std::wcslen(markup.GetData(i));
    ui::XmlMarkupNode node(&markup, static_cast<int32_t>(i));
    node.ReadAttributes();
    for (int a = 0; a < node.attribute_count(); ++a) {
      total += std::wcslen(node.GetAttributeName(a)) + std::wcslen(node.GetAttributeValue(a));
    }
  }
  return total == static_cast<size_t>(-1);
}
