#pragma once

// The resource zip's choice and the regional configuration read from it, on the UI thread.

class LauncherData;

// A "resources.zip" beside the executable (through a copy in the update folder) wins over the zip
// built into the executable.
void OpenResourceZip();

// Reads common_config.json into the launcher data and the language table's overrides; false when
// no configuration was found or it is not JSON, which keeps the previous data.
bool LoadCommonConfig(LauncherData& data);
