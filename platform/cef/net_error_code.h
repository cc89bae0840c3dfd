#pragma once

// The engine reports failed loads by name ("net::ERR_CONNECTION_REFUSED"); handlers get the
// number. Names without a number here become ERR_FAILED.

#include <string>

#include "platform/cef/cef_types.h"

namespace cef_engine {

cef_errorcode_t NetErrorCode(const std::string& error_text);

}  // namespace cef_engine
