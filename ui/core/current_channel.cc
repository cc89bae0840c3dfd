/*
 * Defines the channel name, which is AppStore until other code replaces it.
 */
#include "ui/core/current_channel.h"

namespace ui {

std::wstring CurrentChannel = L"AppStore";

}  // namespace ui
