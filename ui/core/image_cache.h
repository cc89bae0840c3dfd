#pragma once

// The order of GlobalManager's image cache keys. UI thread only, as the cache.

#include <string>

namespace ui {

// Shorter keys first; keys of one length by their characters from the last backwards, since
// paths share long beginnings and differ soonest at their ends.
struct ImageKeyLess {
  bool operator()(const std::wstring& left, const std::wstring& right) const;
};

}  // namespace ui
