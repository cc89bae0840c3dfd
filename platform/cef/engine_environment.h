#pragma once

// The engine's environment: the launcher's own, with PATH led by a private folder whose
// "xdg-open" does nothing, so that a page's external protocol link opens no program. Only the
// engine gets it; the launcher's PATH is left alone.

#include <string>
#include <vector>

namespace cef_engine {

// Makes folder (and its parents) holding the no-op opener; false when it cannot be written.
bool WriteNoOpOpener(const std::string& folder);
// environment as "NAME=value" words, with PATH replaced by opener_folder + ":" + the old PATH.
std::vector<std::string> EngineEnvironment(const std::vector<std::string>& environment,
                                           const std::string& opener_folder);
std::vector<std::string> CurrentEnvironment();

}  // namespace cef_engine
