#pragma once

// Finding a helper program the way a shell would, without ever taking the working folder.

#include <string>

// The first regular, executable "<folder>/<program>" over PATH's folders; empty when none is.
// Empty entries and an unset PATH find nothing, so a program dropped in the current folder is
// never run in place of the system's one.
std::string ProgramOnPath(const std::string& program);
