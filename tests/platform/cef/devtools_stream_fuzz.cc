// A hostile engine's byte stream: cut at NUL bytes, each message parsed within the limits and
// read as a page's bridge message. Nothing may crash, read outside the input or accept a bridge
// message with too many arguments.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cef/bridge_script.h"
#include "platform/cef/devtools_json.h"
#include "platform/cef/nul_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cef_engine::NulSplitter splitter(
      4096,
      [](std::string_view text) {
        Json::Value value;
        cef_engine::ParseDevToolsJson(text, value);
        CefRefPtr<CefProcessMessage> message;
        if (cef_engine::MessageFromBridgePayload(std::string(text), message) &&
            message->GetArgumentList()->GetSize() > cef_engine::kMaxBridgeArguments)
          std::abort();
      },
      [] {});
  splitter.Feed(reinterpret_cast<const char*>(data), size);
  return 0;
}
