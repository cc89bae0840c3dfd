#pragma once

// The argument vector the engine is started with. The sandbox stays on; it is turned off only
// for root, where the engine refuses to start with it.

#include <string>
#include <vector>

namespace cef_engine {

struct EngineLaunch {
  std::string binary;
  std::string user_data_dir;
  // Switches the application asked for, without their leading dashes ("name" or "name=value").
  std::vector<std::string> switches;
  bool as_root = false;
};

std::vector<std::string> BuildEngineArguments(const EngineLaunch& launch);
// Of the switches an application may ask for, those the engine is given; the others would load
// plug-ins from relative paths or stop the engine's frames.
bool IsForwardedSwitch(const std::string& name);
bool RunningAsRoot();

}  // namespace cef_engine
