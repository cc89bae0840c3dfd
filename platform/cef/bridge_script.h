#pragma once

// The page side of the script bridge: a script run in every document before its own scripts,
// which gives pages the global TovCefWebInstance and speaks to the launcher through one engine
// binding. Messages cross as {"name": ..., "args": [...]} JSON text, args being strings, ints
// and bools only.

#include <string>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_process_message.h"

namespace cef_engine {

constexpr const char kBridgeBinding[] = "__tovCefSend";
constexpr size_t kMaxBridgeArguments = 8;

const std::string& BridgeScript();
// False for a payload that is not such a message.
bool MessageFromBridgePayload(const std::string& payload, CefRefPtr<CefProcessMessage>& message);
// The expression that hands message to the page's script.
std::string BridgeDeliveryExpression(CefRefPtr<CefProcessMessage> message);

}  // namespace cef_engine
