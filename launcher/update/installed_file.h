#pragma once

// Putting a finished file into an installation. A file the launcher installs gets mode 0644,
// programs and scripts 0755; an installed file is always replaced by a rename, never rewritten in
// place, so a running program keeps its old file and a crash leaves the old file or the new one.
// Worker thread.

#include <string>

// Whether the file is installed as a program: the launcher, the game, or a file that starts with
// an ELF header or "#!".
bool IsInstalledAsProgram(const std::wstring& name, const std::wstring& path);
// Gives path the mode that name calls for.
bool SetModeForInstall(const std::wstring& name, const std::wstring& path);

// Moves from over to; when the volume refuses the move, copies from beside to and renames the
// copy over it, then deletes from. False leaves to as it was.
bool MoveIntoPlace(const std::wstring& from, const std::wstring& to);
// Copies from beside to and renames the copy over it; from stays. False leaves to as it was.
bool CopyIntoPlace(const std::wstring& from, const std::wstring& to);

// Whether the file exists and its digest is md5.
bool FileHasMd5(const std::wstring& path, const std::string& md5);
