#pragma once

// Starting programs, the self-replacement copy, and deleting the running executable.

#include <string>

// Starts "program" arguments in working_folder (the current folder when empty) and returns at
// once; a failed start is not reported. Nothing when program is empty.
void RunProgram(const std::wstring& program,
                const std::wstring& arguments,
                const std::wstring& working_folder);

// Copies .\launcher.exe to .\launcher_temp.exe and starts it in "replace" mode; with
// replace_launcher it puts .\update\launcher.exe in place of .\launcher.exe; then it starts
// program_to_start when that is not empty.
void StartSelfReplace(const std::wstring& program_to_start, bool replace_launcher);

// Removes the running executable's file and ends the process with exit code 0.
[[noreturn]] void DeleteSelfAndExit();
