/*
 * Defines the two starting colour names, which are names rather than ARGB values.
 */
#include "ui/core/default_text_colors.h"

namespace ui {

std::wstring DefaultTextColor = L"textdefaultcolor";
std::wstring DefaultDisabledTextColor = L"textdefaultdisablecolor";

}  // namespace ui
