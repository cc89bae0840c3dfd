#pragma once

// Path tests for resources, which stay inside the resource root.

#include <string>

namespace ui {

// Relative unless it starts with a separator or a drive ("C:").
bool IsRelativePath(const std::wstring& path);

// Whether a relative path ('\' or '/' separated), resolved step by step, never climbs above the
// folder it is relative to.
bool StaysInsideFolder(const std::wstring& relative_path);

}  // namespace ui
