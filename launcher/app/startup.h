#pragma once

// The command-line modes of the launcher's entry point. Words are compared whole and with case;
// other words and other word counts start the launcher normally.

#include <string>
#include <vector>

// Takes the words (the program first). Runs a tool mode and returns true when the process is
// to end; runs the replace mode, which never returns; keeps the start-up values of
// "set_language" and "set_platform" and returns false for a normal start.
bool RunCommandLineMode(const std::vector<std::wstring>& words);

// The replace mode, run by the temporary copy: waits for the launcher that started it to end,
// puts src in place of dst, applies the deferred files, starts exe and deletes itself.
[[noreturn]] void RunReplaceMode(const std::wstring& src,
                                 const std::wstring& dst,
                                 const std::wstring& exe);

// Copies src to a temporary file beside dst and renames it over dst, so that a failed copy leaves
// dst whole; the new file is executable. False when nothing was replaced.
bool ReplaceFileThroughCopy(const std::wstring& src, const std::wstring& dst);

// The replace mode's wait for the old launcher, in milliseconds: 4000, or the value of
// LAUNCHER_REPLACE_WAIT_MS, through which tests shorten it.
unsigned ReplaceWaitMilliseconds();
