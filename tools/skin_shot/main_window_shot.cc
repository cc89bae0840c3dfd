/*
 * Sets the language in the shared launcher data and loads the regional configuration before
 * constructing the main form.
 */
#include "tools/skin_shot/main_window_shot.h"

#include <cstdio>

#include "launcher/data/launcher_data.h"
#include "launcher/data/regional_config.h"
#include "windows/main_form.h"

ui::WindowImplBase* MakeMainWindow(const std::string& language) {
  LauncherData& data = LauncherData::GetInstance();
  data.settings.language = language;
  // A failed load is only reported; the window is still made.
  if (!LoadCommonConfig(data))
    fprintf(stderr, "skin_shot: no regional configuration; the window shows no links\n");
  return new MainForm;
}
