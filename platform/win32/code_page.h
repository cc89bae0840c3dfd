#pragma once

// Code-page conversion. Wide text is UTF-32 in wchar_t; the ANSI code page is UTF-8.
// Invalid input is replaced by U+FFFD, as Windows does without MB_ERR_INVALID_CHARS.

#include "platform/win32/windows_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// A length of -1 means zero-terminated; the terminator is then converted and counted too.
// With a zero output size the needed size is returned. 0 means failure (see GetLastError).
int MultiByteToWideChar(UINT code_page,
                        DWORD flags,
                        LPCSTR input,
                        int input_bytes,
                        LPWSTR output,
                        int output_chars);
int WideCharToMultiByte(UINT code_page,
                        DWORD flags,
                        LPCWSTR input,
                        int input_chars,
                        LPSTR output,
                        int output_bytes,
                        LPCSTR default_char,
                        BOOL* used_default_char);
