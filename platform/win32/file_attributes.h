#pragma once

#include <sys/stat.h>

#include "platform/win32/windows_types.h"

// Windows attributes of an lstat result: a link is a reparse point and never a folder.
DWORD AttributesFromStat(const struct stat& info);
