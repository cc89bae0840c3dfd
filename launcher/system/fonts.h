#pragma once

// The fonts the launcher carries inside its executable: installed into the font folder and
// registered at every start, removed at exit when a launcher update replaces them. Two faces of
// Loma (Thai), of the CJK face the UI draws with, and of Noto Sans Arabic, which none of the others
// covers. Runs on the UI thread before the UI exists and after it is gone.

#include <map>
#include <string>

#include "platform/win32/windows_types.h"

constexpr int kFontCount = 6;
extern const wchar_t* const kFontFaceNames[kFontCount];
extern const wchar_t* const kFontRegistryNames[kFontCount];
extern const wchar_t* const kFontFileNames[kFontCount];
extern const UINT kFontResourceIds[kFontCount];

// The machine's Fonts key, relative to HKEY_LOCAL_MACHINE.
extern const wchar_t kFontsRegistryKey[];

// Writes the missing fonts and their registry values, applies a deferred font update, sets the UI
// faces and the anti-alias flag. False at the first failure, which leaves faces and flag unset.
bool InstallFonts();
// Removes the registry values and the font files this launcher installed; a file it did not
// write, or whose content changed since, stays. Deletion failures go into failures by file name.
void UninstallFonts(std::map<std::wstring, DWORD>& failures);
// The three button faces: regular and italic the regular CJK face, bold its bold face.
void SetUiFontFaces();

// The face name of font i as the font system reports it for the installed file; the table's name
// until that is known.
std::wstring InstalledFontFaceName(int index);

// The record of what the launcher wrote into the font folder: the MD5 of each file by name.
void RecordInstalledFont(const std::wstring& file_name, const std::wstring& path);
