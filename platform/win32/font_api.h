#pragma once

// The font folder and font registration: the user's font folder ($XDG_DATA_HOME/fonts) and
// fontconfig stand in for the system's font folder and its change broadcast.

#include <string>

// The user's font folder, created when missing (the system's own font folder always exists).
// Empty when there is no data folder.
std::wstring GetFontsFolderW();

// Makes a font file usable by this process at once.
bool AddFontFileForProcess(const std::wstring& path);

// Stands in for posting WM_FONTCHANGE to HWND_BROADCAST until the message queue exists: it only
// rebuilds fontconfig's cache of the user's font folder in the user's cache folder, so that
// programs started later and programs that check their configuration see the change at once.
void BroadcastFontChange();

// Frees fontconfig's process-wide state, which holds the fonts added for the process; the next
// font call starts it afresh. Only for tests, whose leak checks would count that state.
void ReleaseFontSystemForTesting();

// The family that fontconfig reports for a font file. A collection holds several designs; its
// simplified-Chinese one is taken when it has one, its first otherwise. Empty when unreadable.
std::wstring QueryFontFamily(const std::wstring& path);
