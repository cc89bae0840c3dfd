#pragma once

// The shell's folder picker. On this desktop it is a zenity or kdialog child process, whichever is
// found on PATH first; its answer is read from its standard output. The call blocks the calling
// thread until the picker ends; a WM_QUIT posted to that thread ends the picker as a cancel.

#include "platform/win32/window_api.h"
#include "platform/win32/windows_types.h"

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // only null (the whole namespace) is offered
  LPWSTR pszDisplayName;       // only null is offered
  LPCWSTR lpszTitle;
  UINT ulFlags;
  void* lpfn;  // only null is offered
  LPARAM lParam;
  int iImage;
};

// Whether a desktop picker program is on PATH.
bool IsDesktopFolderPickerAvailable();

// Null when the picker was cancelled, failed, or none is available (ERROR_FILE_NOT_FOUND).
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info);
// Copies the folder's path; FALSE when it does not fit in size characters with its terminator.
BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPWSTR path, DWORD size, int flags);
void ILFree(PIDLIST_ABSOLUTE list);
