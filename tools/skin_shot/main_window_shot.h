#pragma once

// The launcher's main window for its picture, made by the window's own code rather than from its
// skin alone, so that what the window builds shows too: the titles and the community links of
// the regional configuration in the resource folder.

#include <string>

#include "ui/framework/window_impl_base.h"

// After the framework started; not yet created. The language picks the configuration's entries.
ui::WindowImplBase* MakeMainWindow(const std::string& language);
