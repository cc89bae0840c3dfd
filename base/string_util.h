#pragma once

// Trimming, splitting and replacing.

#include <list>
#include <string>

namespace tbase {

// Removes trailing blanks and characters below 0x1E; 0x1E and 0x1F stop the trimming.
std::wstring& StringTrimRight(std::wstring& text);

// Splits wherever any delimiter character stands; runs of delimiters give no empty tokens.
std::list<std::wstring> StringTokenize(const std::wstring& text, const std::wstring& delimiters);

// Replaces every occurrence left to right in one pass; returns the count. An empty find does
// nothing.
int StringReplaceAll(const std::string& find, const std::string& replace, std::string& text);
int StringReplaceAll(const std::wstring& find, const std::wstring& replace, std::wstring& text);

}  // namespace tbase
