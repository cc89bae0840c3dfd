#pragma once

// The distribution channel that controls' "channel" attribute is compared against. Set once at
// start-up, before any skin is built; read on the UI thread.

#include <string>

namespace ui {

extern std::wstring CurrentChannel;

}  // namespace ui
