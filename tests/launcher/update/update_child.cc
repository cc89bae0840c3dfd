// A game check in a process of its own, for the tests that kill it at random points: it runs the
// worker's flow in the launcher folder given until the idle state or the error state. It prints
// "tick" after every worker tick and "message <id> <lParam>" for every message to the main
// window as it arrives, so that a kill can land anywhere in a download or an apply; then "done"
// or "failed <detail>". Every line starts with its number, "#<n> ".
// Arguments: launcher folder, game folder, directory service URL.

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/state.h"
#include "tests/support/update_flow_harness.h"

namespace {

std::atomic<int> line_number{0};

void PrintLine(const char* format, ...) {
  static std::atomic_flag busy = ATOMIC_FLAG_INIT;
  while (busy.test_and_set()) {
  }
  std::printf("#%d ", ++line_number);
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::printf("\n");
  std::fflush(stdout);
  busy.clear();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || chdir(argv[1]) != 0)
    return 2;
  LauncherData& data = LauncherData::GetInstance();
  data.gate_urls = {argv[3]};
  data.public_ip_url = std::string(argv[3]) + "public_ip";
  data.settings.gamePath = tbase::UTF8ToUTF16(argv[2]);
  data.patch_option = 2;
  UpdateFlowHarness flow;
  flow.ObserveMessages([](const WindowMessage& message) {
    PrintLine("message %u %lld", message.message, static_cast<long long>(message.lparam));
  });
  flow.OnWorker([] { LauncherData::GetInstance().StartWorker(); });
  data.StartGameCheck(false, true);
  flow.Settle();
  bool ended = flow.TickUntil([] {
    PrintLine("tick");
    int id = LauncherData::GetInstance().current_state_id;
    return id == kStateEnterGame || id == kStateException;
  });
  flow.Settle();
  int code = 1;
  if (ended && flow.CurrentStateId() == kStateEnterGame) {
    PrintLine("done");
    code = 0;
  } else {
    std::string detail;
    for (const ShownBox& box : flow.Boxes())
      detail += tbase::UTF16ToUTF8(box.detail_text) + " ";
    PrintLine("failed %s", detail.c_str());
  }
  flow.OnWorker([] { LauncherData::GetInstance().StopWorker(); });
  return code;
}
