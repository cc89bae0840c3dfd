/*
 * Switches a running UI to another language step by step. The main window is told last, so it
 * reloads its content only after language, fonts, skin and configuration have been dealt with.
 */
#include "launcher/data/apply_ui_language_task.h"

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/regional_config.h"
#include "launcher/data/skin_reload_service.h"
#include "launcher/system/fonts.h"
#include "ui/core/global_manager.h"

void ApplyUiLanguageTask(const std::wstring& language) {
  if (language == ui::GlobalManager::GetLanguage())
    return;
  ui::GlobalManager::SetLanguage(language);
  SetUiFontFaces();
  ReloadSkinThroughService();
  LauncherData& data = LauncherData::GetInstance();
  if (LoadCommonConfig(data))
    data.PostToMainWindow(kMsgReloadContent, 0, 0);
}
