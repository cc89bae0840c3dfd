#pragma once

// Machine facts read from the system's own files, standing in for the registry's machine keys:
// the machine id, the distribution's name, the kernel version and the processor name.

#include <string>

#include "platform/win32/windows_types.h"

// Tests read the facts below root (its etc/machine-id, etc/os-release and proc/cpuinfo) and take
// the kernel release text from here instead of uname. Null restores the real sources.
struct SystemFactSources {
  std::string root;
  std::string kernel_release;
};
void SetSystemFactSourcesForTesting(const SystemFactSources* sources);

// A GUID text derived from the machine id by a keyed hash, never the id itself: the machine id
// is confidential and must not leave the machine as it is.
bool ReadMachineGuid(std::string& guid);
// PRETTY_NAME of os-release, else NAME.
bool ReadProductName(std::string& name);
// The kernel release "major.minor.rest": the two leading numbers and the rest as the build.
bool ReadKernelVersion(DWORD& major, DWORD& minor, std::string& build);
// The first "model name" of cpuinfo.
bool ReadProcessorName(std::string& name);
