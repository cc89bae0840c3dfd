#pragma once

// Standard base64 (with padding), as the engine sends its frames. Anything else is refused.

#include <string>
#include <string_view>

namespace cef_engine {

bool DecodeBase64(std::string_view text, std::string& bytes);

}  // namespace cef_engine
