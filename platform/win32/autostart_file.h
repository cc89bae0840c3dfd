#pragma once

// The start-with-the-system value as an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/ZORLauncher.desktop.

#include <string>
#include <vector>

std::string AutostartFilePath();

// The Exec= value for an argument vector: each word quoted, with the quoting and escaping of the
// Desktop Entry rules. False for a word holding a control character, which no entry can carry.
bool DesktopEntryExec(const std::vector<std::wstring>& words, std::string& exec);

// command is a command line in Windows' form; a command that names an existing file as a whole is
// one word. Written atomically; false (errno set) on failure.
bool WriteAutostartFile(const std::wstring& command);
// True when the file is gone afterwards.
bool RemoveAutostartFile();
bool AutostartFileExists();
