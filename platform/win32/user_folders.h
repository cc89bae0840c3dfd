#pragma once

// The user's configuration, data and cache folders by the XDG base-directory rules. A relative
// variable is ignored, as those rules ask. Empty when neither the variable nor HOME is usable.

#include <string>

// $XDG_CONFIG_HOME, else $HOME/.config; no trailing separator.
std::string GetUserConfigFolder();
// $XDG_DATA_HOME, else $HOME/.local/share; no trailing separator.
std::string GetUserDataFolder();
// $XDG_CACHE_HOME, else $HOME/.cache; no trailing separator.
std::string GetUserCacheFolder();
