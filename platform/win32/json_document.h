#pragma once

// The one JSON reader for text from outside the process (server answers, the files we keep, the
// registry store). Nesting is bounded and the reader's exceptions never escape: a hostile text
// is only a failed parse with its message.

#include <string>

#include <json/json.h>

// Deeper than anything the launcher reads or writes, far below what exhausts the stack.
inline constexpr int kJsonNestingLimit = 64;

// False with a message when the text does not parse, nests too deep or leaves an error.
bool ParseJsonDocument(const std::string& text, Json::Value& value, std::string& errors);
