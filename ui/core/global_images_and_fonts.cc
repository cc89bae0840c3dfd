/*
 * Provides the font functions without keeping any font: AddFont and GetFont both return null
 * whatever they are given, so callers must be ready for a null result.
 */
#include "ui/core/global_manager.h"

namespace ui {

FontRecord::~FontRecord() = default;

HFONT GlobalManager::AddFont(const std::wstring& /*id*/,
                             const std::wstring& /*face*/,
                             int /*size*/,
                             bool /*bold*/,
                             bool /*underline*/,
                             bool /*italic*/,
                             bool /*is_default*/) {
  return nullptr;
}

FontRecord* GlobalManager::GetFont(const std::wstring& /*id*/) {
  return nullptr;
}

void GlobalManager::RemoveAllFonts() {}

}  // namespace ui
