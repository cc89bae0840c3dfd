#pragma once

// JSON reading and writing shared by every local file and server answer, and the small text
// helpers the same callers use.

#include <string>
#include <vector>

#include <json/json.h>

// False for an empty text; otherwise true when the whole text parses without an error.
bool ParseJson(const std::string& text, Json::Value& value, std::string& errors);

// A member of that name with a non-null value, in the object itself or, depth first, in the
// objects held by its array members; members are visited in the byte order of their names.
bool FindJsonMember(const Json::Value& value, const std::string& name, Json::Value& out);

// The string forms of the member's elements (or of the member itself); true when not empty.
bool ParseJsonStringList(const Json::Value& value,
                         const std::string& key,
                         std::vector<std::string>& list);

// Tab-indented, keys in byte order, non-ASCII as \u escapes; replaced atomically.
bool WriteJsonFile(const std::string& path, const Json::Value& value);
bool WriteStringListFile(const std::string& path, const std::vector<std::string>& list);
// Appends the elements of a file holding a JSON array; false for anything else.
bool ReadStringListFile(const std::string& path, std::vector<std::string>& list);

// Parts between separators; a trailing separator adds no part. Returns the count.
int SplitStringA(const std::string& text,
                 const std::string& separator,
                 std::vector<std::string>& parts);
int SplitStringW(const std::wstring& text,
                 const std::wstring& separator,
                 std::vector<std::wstring>& parts);

// Three numbers joined by "_". The second output takes the third number: versions rank by their
// first, then third, then second number.
bool ParseVersionTriple(const std::string& text, int& first, int& third, int& second);

// "hh:mm:ss" (hours not limited to two digits) into buffer; returns the characters written.
int FormatDuration(unsigned int seconds, wchar_t* buffer, size_t size);

// The text jsoncpp writes for a value with the launcher's settings.
std::string WriteJsonText(const Json::Value& value);
