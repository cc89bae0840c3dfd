#pragma once

// Waits for a file that another process writes, on the file system's change notices rather than
// by polling. Writers that the test controls put their files in place by rename, so that a file
// seen is a file complete.

#include <functional>
#include <string>

// The text of the file at path once ready(text) holds; empty after the deadline. The file (or
// its folder) may not exist yet.
std::string WaitForFileText(const std::string& path,
                            const std::function<bool(const std::string&)>& ready,
                            int seconds = 30);

// The text of the file at path once it is not empty; empty after the deadline.
std::string WaitForFileText(const std::string& path, int seconds = 30);

// The first whole line of the file at path beginning with prefix; empty after the deadline.
std::string WaitForFileLine(const std::string& path, const std::string& prefix, int seconds = 30);
