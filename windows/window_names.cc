#include "windows/window_names.h"
