/*
 * Stops the main machine on an error: entering blocks updates and, if offered, shows a box whose
 * retry answer restarts the game check.
 */
#include "launcher/update/exception_state.h"

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"

ExceptionState::ExceptionState(int error_code,
                               const std::string& error_text,
                               const std::string& error_detail,
                               bool offer_retry)
    : State(), offer_retry(offer_retry) {
  // Members of State, which this class's initializer list cannot name.
  this->error_code = error_code;
  this->error_text = error_text;
  this->error_detail = error_detail;
}

void ExceptionState::Enter(State*) {
  LauncherData& data = LauncherData::GetInstance();
  data.PostToMainWindow(kMsgRefreshUi, 0, 0);
  // Set with or without a retry box.
  data.update_blocked = true;
  if (offer_retry)
    ShowErrorBox(L"STRING_CANCEL", L"STRING_ERROR_RETRY", OnRetryBoxAnswer);
}

void OnRetryBoxAnswer(int answer) {
  if (answer == 1)
    LauncherData::GetInstance().StartGameCheck(true, true);
}
