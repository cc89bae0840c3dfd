/*
 * Installs the fonts embedded in the executable, registers them, and later removes those it can
 * prove are its own. The proof is an MD5 per file name, stored in the registry when a font is
 * written and compared with the file before deletion. InstallFonts first completes files and
 * registry values, then applies waiting font updates, and then reads the face names from the final
 * files to fill the UI's font table. The resolved names are shared state without a lock, so these
 * functions belong on one thread.
 */
#include "launcher/system/fonts.h"

#include <cstdio>

#include "base/code_page_conversion.h"
#include "launcher/files/file_md5.h"
#include "launcher/files/file_util.h"
#include "launcher/system/deferred_update.h"
#include "launcher/system/registry_helpers.h"
#include "launcher/system/startup_values.h"
#include "launcher/system/ui_font_faces.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/file_api.h"
#include "platform/win32/font_api.h"
#include "platform/win32/handle.h"
#include "platform/win32/registry_api.h"
#include "platform/win32/resource_api.h"

// The font tables run in parallel: one index selects the same font's face name, registry value,
// file name and resource, so entries must be added or moved in all of them together.
const wchar_t* const kFontFaceNames[kFontCount] = {L"Loma",
                                                   L"Loma Bold",
                                                   L"思源黑体 CN Regular",
                                                   L"思源黑体 CN Bold",
                                                   L"Noto Sans Arabic",
                                                   L"Noto Sans Arabic Bold"};
const wchar_t* const kFontRegistryNames[kFontCount] = {L"Loma (TrueType)",
                                                       L"Loma Bold (TrueType)",
                                                       L"思源黑体 CN Regular (TrueType)",
                                                       L"思源黑体 CN Bold (TrueType)",
                                                       L"Noto Sans Arabic (TrueType)",
                                                       L"Noto Sans Arabic Bold (TrueType)"};
// These names also serve as value names under the installed-fonts key, so renaming one cuts its
// link to a digest already recorded.
const wchar_t* const kFontFileNames[kFontCount] = {L"LomaN.ttf",
                                                   L"LomaB.ttf",
                                                   L"SourceHanSansCNRegular.ttf",
                                                   L"SourceHanSansCNBold.ttf",
                                                   L"NotoSansArabic-Regular.ttf",
                                                   L"NotoSansArabic-Bold.ttf"};
// The numbers are out of numeric order because they follow the other tables: index 2, the regular
// CJK font, is resource 143 and index 3, the bold one, is 142.
const UINT kFontResourceIds[kFontCount] = {138, 139, 143, 142, 140, 141};
const wchar_t kFontsRegistryKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

namespace {

constexpr wchar_t kFontResourceType[] = L"FONTS";
// Which font files this launcher wrote, so that it never deletes a font it did not install.
constexpr wchar_t kInstalledFontsKey[] = L"SOFTWARE\\ZORLauncher\\InstalledFonts";
// Positions in the font tables above; they must change if the tables are reordered.
constexpr int kRegularCjkFace = 2;
constexpr int kBoldCjkFace = 3;

// Entries are empty until ResolveFaceNames has run, and stay empty for a font without a path;
// InstalledFontFaceName then uses the fixed table.
std::wstring resolved_faces[kFontCount];

// An empty result means the font folder is unknown; callers test for it before touching a file.
std::wstring FontPath(int index) {
  std::wstring folder = GetFontsFolderW();
  if (folder.empty())
    return {};
  return NormalizeDirPathW(folder, true) + kFontFileNames[index];
}

// A file that cannot be opened gives an empty digest, which RecordInstalledFont refuses to store
// and InstalledByLauncher cannot match.
std::string FileMd5(const std::wstring& path) {
  FILE* stream = _wfopen(path.c_str(), L"rb");
  if (!stream)
    return {};
  std::string digest;
  int64_t size = 0;
  Md5OfStream(stream, digest, size);
  return digest;
}

// Written beside the target under a hidden name, which font scans skip, and renamed over it, so
// that a failed write leaves no partial font.
bool WriteFontFile(const std::wstring& path, const BYTE* bytes, DWORD size) {
  std::wstring folder;
  std::wstring name;
  if (!SplitPathW(path, folder, name))
    return false;
  std::wstring temporary = folder + L"\\." + name + L".part";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes, size, &written, nullptr);
  // The file was opened without sharing, so it has to be closed before it can be renamed.
  CloseHandle(file);
  // A short write counts as a failure even when WriteFile reports success; otherwise a truncated
  // font would replace the target.
  if (!ok || written < size ||
      !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

// The digest is recorded after the file has its final name, because RecordInstalledFont reads it
// back from that path. The font is then added for this process.
bool WriteFontFromResource(int index, const std::wstring& path) {
  HRSRC resource =
      FindResourceW(nullptr, MAKEINTRESOURCEW(kFontResourceIds[index]), kFontResourceType);
  if (!resource)
    return false;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  DWORD size = SizeofResource(nullptr, resource);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  if (!bytes && size)
    return false;
  if (!WriteFontFile(path, bytes, size))
    return false;
  RecordInstalledFont(kFontFileNames[index], path);
  AddFontFileForProcess(path);
  return true;
}

// A font that was there before the launcher has no record, and one changed since has a different
// digest; both give false and so survive uninstalling.
bool InstalledByLauncher(int index, const std::wstring& path) {
  std::string recorded =
      ReadHklmString(kInstalledFontsKey, tbase::UTF16ToUTF8(kFontFileNames[index]));
  return !recorded.empty() && recorded == FileMd5(path);
}

void ForgetInstalledFont(int index) {
  HKEY key = nullptr;
  // The 64-bit view must be asked for here as well, since the registry helpers that write and read
  // the record use that view.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstalledFontsKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                    &key) != ERROR_SUCCESS) {
    return;
  }
  RegDeleteValueW(key, kFontFileNames[index]);
  RegCloseKey(key);
}

void ResolveFaceNames() {
  for (int i = 0; i < kFontCount; ++i) {
    std::wstring path = FontPath(i);
    resolved_faces[i] = path.empty() ? std::wstring() : QueryFontFamily(path);
  }
}

// Without the startup value anti-aliasing is allowed; with it, "text_anti_alias" or "taa" is
// required and other words turn it off.
bool AntiAliasWordAllows() {
  if (!StartupTextAntiAliasWord.given)
    return true;
  std::wstring word = StartupTextAntiAliasWord.Get();
  return word == L"text_anti_alias" || word == L"taa";
}

}  // namespace

// An index outside the tables gives an empty name instead of reading past them.
std::wstring InstalledFontFaceName(int index) {
  if (index < 0 || index >= kFontCount)
    return {};
  return resolved_faces[index].empty() ? kFontFaceNames[index] : resolved_faces[index];
}

void RecordInstalledFont(const std::wstring& file_name, const std::wstring& path) {
  std::string digest = FileMd5(path);
  if (!digest.empty())
    WriteHklmStringIfChanged(kInstalledFontsKey, L"", file_name, tbase::UTF8ToUTF16(digest));
}

bool InstallFonts() {
  bool wrote_any = false;
  for (int i = 0; i < kFontCount; ++i) {
    std::wstring path = FontPath(i);
    if (path.empty())
      return false;
    // A file that is already there is left alone, whatever its content, and gets no ownership
    // record here. Its registry value is still checked below.
    if (!FileOpensForReading(path)) {
      if (!WriteFontFromResource(i, path))
        return false;
      wrote_any = true;
    }
    // Both 0 (already correct) and 1 (written) are successes; a negative result ends the
    // installation, leaving the fonts handled so far in place.
    if (WriteHklmStringIfChanged(kFontsRegistryKey, L"", kFontRegistryNames[i], kFontFileNames[i]) <
        0) {
      return false;
    }
  }
  // One broadcast covers the whole batch, and it is skipped at a start where no file was missing.
  if (wrote_any)
    BroadcastFontChange();
  // The waiting updates may replace fonts just checked, so the face names are read afterwards; the
  // UI faces below need those names.
  ApplyDeferredFontUpdate();
  ResolveFaceNames();
  UiFontFaces[kSystemRegularFace] = InstalledFontFaceName(kRegularCjkFace);
  UiFontFaces[kSystemBoldFace] = InstalledFontFaceName(kBoldCjkFace);
  // The italic slot gets the regular face because the tables hold no italic font.
  UiFontFaces[kSystemItalicFace] = InstalledFontFaceName(kRegularCjkFace);
  SetUiFontFaces();
  text_anti_alias_enabled = AntiAliasWordAllows();
  return true;
}

void SetUiFontFaces() {
  UiFontFaces[kButtonRegularFace] = InstalledFontFaceName(kRegularCjkFace);
  UiFontFaces[kButtonBoldFace] = InstalledFontFaceName(kBoldCjkFace);
  UiFontFaces[kButtonItalicFace] = InstalledFontFaceName(kRegularCjkFace);
}

// All registry values go first and the change is broadcast before files are deleted, so
// applications have been told to let go of the fonts by then. A key that cannot be opened does not
// stop the file pass.
void UninstallFonts(std::map<std::wstring, DWORD>& failures) {
  for (int i = 0; i < kFontCount; ++i) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFontsRegistryKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                      &key) != ERROR_SUCCESS) {
      continue;
    }
    RegDeleteValueW(key, kFontRegistryNames[i]);
    RegCloseKey(key);
  }
  BroadcastFontChange();
  for (int i = 0; i < kFontCount; ++i) {
    std::wstring path = FontPath(i);
    if (path.empty() || !FileOpensForReading(path) || !InstalledByLauncher(i, path))
      continue;
    if (!DeleteFileW(path.c_str())) {
      // The ownership record is kept when deletion fails, so a later attempt can still recognise
      // the file.
      failures[kFontFileNames[i]] = GetLastError();
      continue;
    }
    ForgetInstalledFont(i);
  }
}
