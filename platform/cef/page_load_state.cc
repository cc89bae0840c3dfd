/*
 * Turns the DevTools events of one page into calls on its client's handlers. A document's request
 * is recorded under its request id, its response sets the frame's status, and a failure looks the
 * request up again to report the error. When the frame stops loading, the stored status and
 * failure decide whether a load end is reported. The main frame also drives the loading state,
 * whose back and forward flags come from a history query answered later. Titles, popups, dialogs
 * and bridge messages pass through without touching that load state.
 */
#include "platform/cef/page_load_state.h"

#include "platform/cef/bridge_script.h"
#include "platform/cef/client_handler.h"
#include "platform/cef/devtools_json.h"
#include "platform/cef/engine.h"
#include "platform/cef/js_dialog_callback.h"
#include "platform/cef/net_error_code.h"
#include "platform/cef/page_cursor.h"
#include "platform/cef/page_frames.h"

namespace cef_engine {

namespace {

// A missing, null or non-boolean value counts as false, with no conversion attempted.
bool IsTrue(const Json::Value& value) {
  return value.isBool() && value.asBool();
}

}  // namespace

// Each event takes one branch at most, and a method not named here has no effect.
void PageLoadState::Dispatch(CefRefPtr<CefBrowser> browser, const DevToolsEvent& event) {
  const Json::Value& params = event.params;
  const std::string& method = event.method;
  if (method == "Page.frameNavigated")
    OnFrameNavigated(browser, params["frame"]);
  else if (method == "Page.navigatedWithinDocument")
    OnWithinDocument(browser, params);
  else if (method == "Page.frameDetached")
    OnFrameDetached(params);
  else if (method == "Page.frameStartedLoading")
    OnStartedLoading(browser, JsonText(params["frameId"]));
  else if (method == "Page.frameStoppedLoading")
    OnStoppedLoading(browser, JsonText(params["frameId"]));
  else if (method == "Network.requestWillBeSent")
    OnRequest(params);
  else if (method == "Network.responseReceived")
    OnResponse(params);
  else if (method == "Network.loadingFailed")
    OnFailed(browser, params);
  else if (method == "Network.loadingFinished")
    documents_.erase(JsonText(params["requestId"]));
  else if (method == "Page.windowOpen")
    OnWindowOpen(browser, params);
  else if (method == "Page.javascriptDialogOpening")
    OnDialog(browser, params);
  else if (method == "Page.domContentEventFired" || method == "Page.loadEventFired")
    RefreshTitle(browser);
  else if (method == "Page.screencastFrame")
    OnScreencastFrame(browser, params);
  else if (method == "Runtime.bindingCalled")
    OnBinding(browser, params);
  else if (method == "Inspector.targetCrashed") {
    if (auto request = HandlerOf(browser, &CefClient::GetRequestHandler))
      request->OnRenderProcessTerminated(browser, TS_PROCESS_CRASHED);
  }
}

// A frame swapped into another process lives on; one removed takes its load state with it.
void PageLoadState::OnFrameDetached(const Json::Value& params) {
  if (JsonText(params["reason"]) == "swap")
    return;
  std::string frame_id = JsonText(params["frameId"]);
  statuses_.erase(frame_id);
  failed_.erase(frame_id);
}

void PageLoadState::OnFrameNavigated(CefRefPtr<CefBrowser> browser, const Json::Value& frame) {
  std::string frame_id = JsonText(frame["id"]);
  if (frame_id.empty())
    return;
  // A frame without a parent is the main one. Its id is remembered because later events carry only
  // a frame id; until this has run once, no frame counts as main.
  bool main = JsonText(frame["parentId"]).empty();
  if (main)
    main_frame_id_ = frame_id;
  CefRefPtr<CefFrame> cef_frame = browser->FrameForEngineId(frame_id, main);
  // The engine gives the fragment apart from the address: a url ending in "/page" with the
  // fragment "#top" becomes one ending in "/page#top".
  std::string url = JsonText(frame["url"]) + JsonText(frame["urlFragment"]);
  // Stored before the callbacks, so a handler that asks the frame for its address sees the new
  // one.
  cef_frame->set_url(url);
  if (auto display = HandlerOf(browser, &CefClient::GetDisplayHandler))
    display->OnAddressChange(browser, cef_frame, CefString(url));
  if (auto load = HandlerOf(browser, &CefClient::GetLoadHandler))
    load->OnLoadStart(browser, cef_frame);
}

// A fragment or history change inside a living document: the address changes, but no load start is
// reported and the frame's status and failure stay as they were.
void PageLoadState::OnWithinDocument(CefRefPtr<CefBrowser> browser, const Json::Value& params) {
  std::string frame_id = JsonText(params["frameId"]);
  if (frame_id.empty())
    return;
  CefRefPtr<CefFrame> frame = browser->FrameForEngineId(frame_id, frame_id == main_frame_id_);
  std::string url = JsonText(params["url"]);
  frame->set_url(url);
  if (auto display = HandlerOf(browser, &CefClient::GetDisplayHandler))
    display->OnAddressChange(browser, frame, CefString(url));
}

void PageLoadState::OnStartedLoading(CefRefPtr<CefBrowser> browser, const std::string& frame_id) {
  // The empty check matters on its own: main_frame_id_ starts empty, so an event without a frame
  // id would otherwise pass for the main frame. The flags sent below are those of the last history
  // reply.
  if (frame_id.empty() || frame_id != main_frame_id_)
    return;
  if (auto load = HandlerOf(browser, &CefClient::GetLoadHandler))
    load->OnLoadingStateChange(browser, true, can_go_back_, can_go_forward_);
}

void PageLoadState::OnStoppedLoading(CefRefPtr<CefBrowser> browser, const std::string& frame_id) {
  if (frame_id.empty())
    return;
  bool main = frame_id == main_frame_id_;
  CefRefPtr<CefFrame> frame = browser->FrameForEngineId(frame_id, main);
  // A failed document was already reported as an error; it did not load.
  if (!failed_[frame_id]) {
    if (auto load = HandlerOf(browser, &CefClient::GetLoadHandler))
      load->OnLoadEnd(browser, frame, statuses_[frame_id]);
  }
  // The end of loading is told only once the history reply is in, so that the back and forward
  // flags match the page just loaded.
  if (main)
    ReportHistory(browser, false);
}

void PageLoadState::ReportHistory(CefRefPtr<CefBrowser> browser, bool loading) {
  // The reply may come after this object is gone, so it holds a weak pointer and then does
  // nothing. That needs the object to be owned by a shared_ptr: without one the pointer is empty
  // and the end of loading is never reported. The browser is held strongly until the reply.
  Engine::Get().Send("Page.getNavigationHistory", Json::Value(Json::objectValue),
                     browser->session_id(),
                     [weak = weak_from_this(), browser, loading](const DevToolsReply& reply) {
                       std::shared_ptr<PageLoadState> state = weak.lock();
                       if (!state)
                         return;
                       state->OnHistory(browser, loading, reply);
                     });
}

void PageLoadState::OnHistory(CefRefPtr<CefBrowser> browser,
                              bool loading,
                              const DevToolsReply& reply) {
  const Json::Value& index = reply.result["currentIndex"];
  const Json::Value& entries = reply.result["entries"];
  // With currentIndex 1 of 3 entries both flags are true (1 > 0, 2 < 3); at index 2 forward is
  // false (3 < 3 fails). A failed or malformed reply keeps the old flags, and the loading state is
  // reported all the same, so a handler is not left waiting.
  if (reply.ok && index.isInt() && entries.isArray()) {
    can_go_back_ = index.asInt() > 0;
    can_go_forward_ = index.asInt() + 1 < static_cast<int>(entries.size());
  }
  if (auto load = HandlerOf(browser, &CefClient::GetLoadHandler))
    load->OnLoadingStateChange(browser, loading, can_go_back_, can_go_forward_);
}

// The engine reports a document's title only as its address at first; the page's own title is
// read once its document is there.
void PageLoadState::RefreshTitle(CefRefPtr<CefBrowser> browser) {
  Json::Value params(Json::objectValue);
  params["expression"] = "document.title";
  params["returnByValue"] = true;
  params["silent"] = true;
  // The callback captures the browser and not this object, so the title is still reported if the
  // load state has gone. The inner "result" is the evaluated value's own wrapper.
  Engine::Get().Send("Runtime.evaluate", params, browser->session_id(),
                     [browser](const DevToolsReply& reply) {
                       const Json::Value& title = reply.result["result"]["value"];
                       if (reply.ok && title.isString())
                         ReportTitle(browser, title.asString());
                     });
}

void ReportTitle(CefRefPtr<CefBrowser> browser, const std::string& title) {
  // RefreshTitle runs at both the DOM content and the load event; this comparison drops the second
  // report when the title has not changed.
  if (title == browser->title())
    return;
  browser->set_title(title);
  if (auto display = HandlerOf(browser, &CefClient::GetDisplayHandler))
    display->OnTitleChange(browser, CefString(title));
}

void PageLoadState::OnRequest(const Json::Value& params) {
  // Only documents are tracked; scripts, images and other requests do not decide whether a frame
  // loaded.
  if (JsonText(params["type"]) != "Document")
    return;
  std::string frame_id = JsonText(params["frameId"]);
  // A redirect is announced again under the same request id, so the entry is overwritten and a
  // later failure names the address last asked for.
  documents_[JsonText(params["requestId"])] =
      DocumentRequest{frame_id, JsonText(params["request"]["url"])};
  // Clears what the frame's previous document left behind: an old failure would suppress the new
  // load end, and an old status would be reported if no response arrives.
  failed_[frame_id] = false;
  statuses_[frame_id] = 0;
}

void PageLoadState::OnResponse(const Json::Value& params) {
  // Without this check the status of an image or script would replace that of the document in the
  // same frame.
  if (JsonText(params["type"]) != "Document")
    return;
  const Json::Value& status = params["response"]["status"];
  if (status.isInt())
    statuses_[JsonText(params["frameId"])] = status.asInt();
}

void PageLoadState::OnFailed(CefRefPtr<CefBrowser> browser, const Json::Value& params) {
  // The failure event names no frame or address, so both come from the recorded request. A request
  // that is not there was no document, or has already finished, and is ignored.
  auto found = documents_.find(JsonText(params["requestId"]));
  if (found == documents_.end())
    return;
  // Copied because erasing the entry ends the life of what the iterator points to.
  DocumentRequest request = found->second;
  documents_.erase(found);
  // Makes OnStoppedLoading leave out the load end for this frame until its next document request.
  failed_[request.frame_id] = true;
  std::string error_text = JsonText(params["errorText"]);
  // Cancellation outranks the text: a canceled request with "net::ERR_FAILED" is reported as
  // ERR_ABORTED.
  cef_errorcode_t code = IsTrue(params["canceled"]) ? ERR_ABORTED : NetErrorCode(error_text);
  CefRefPtr<CefFrame> frame =
      browser->FrameForEngineId(request.frame_id, request.frame_id == main_frame_id_);
  if (auto load = HandlerOf(browser, &CefClient::GetLoadHandler))
    load->OnLoadError(browser, frame, code, CefString(error_text), CefString(request.url));
}

// The engine closes the popup's own target whatever the handler answers; this only tells the
// handler what the page asked for.
void PageLoadState::OnWindowOpen(CefRefPtr<CefBrowser> browser, const Json::Value& params) {
  auto life_span = HandlerOf(browser, &CefClient::GetLifeSpanHandler);
  if (!life_span)
    return;
  // Default values for the handler's parameters; nothing here reads them after the call.
  CefPopupFeatures features;
  CefWindowInfo window_info;
  CefRefPtr<CefClient> client = browser->client();
  CefBrowserSettings settings;
  bool no_javascript_access = false;
  life_span->OnBeforePopup(browser, browser->GetMainFrame(), CefString(JsonText(params["url"])),
                           CefString(JsonText(params["windowName"])), WOD_NEW_POPUP,
                           IsTrue(params["userGesture"]), features, window_info, client, settings,
                           &no_javascript_access);
}

void PageLoadState::OnDialog(CefRefPtr<CefBrowser> browser, const Json::Value& params) {
  // Made before any handler is asked, because the page stays blocked until its dialog is answered:
  // either the handler keeps this callback or the code below uses it.
  CefRefPtr<JSDialogCallback> callback = new JSDialogCallback(browser->session_id());
  auto dialogs = HandlerOf(browser, &CefClient::GetJSDialogHandler);
  std::string type = JsonText(params["type"]);
  CefString message(JsonText(params["message"]));
  if (type == "beforeunload") {
    // With no handler, or one that declines, the answer is yes and the page may be left; other
    // dialogs get no in that case.
    if (!dialogs || !dialogs->OnBeforeUnloadDialog(browser, message, false, callback))
      callback->Continue(true, CefString());
    return;
  }
  // Any type other than confirm and prompt is shown as an alert.
  cef_jsdialog_type_t dialog_type = type == "confirm"  ? JSDIALOGTYPE_CONFIRM
                                    : type == "prompt" ? JSDIALOGTYPE_PROMPT
                                                       : JSDIALOGTYPE_ALERT;
  bool suppress = false;
  // A handler may answer inside the call and still return false: the dismissal below is then
  // ignored, since the callback takes only its first answer.
  bool answered_later =
      dialogs &&
      dialogs->OnJSDialog(browser, CefString(JsonText(params["url"])), dialog_type, message,
                          CefString(JsonText(params["defaultPrompt"])), callback, suppress);
  // Nothing can show a dialog here: one that is not answered later is dismissed.
  if (!answered_later)
    callback->Continue(false, CefString());
}

void PageLoadState::OnBinding(CefRefPtr<CefBrowser> browser, const Json::Value& params) {
  // Other bindings of the page are not the bridge's; a payload that does not parse into a message
  // is dropped as well.
  if (JsonText(params["name"]) != kBridgeBinding)
    return;
  CefRefPtr<CefProcessMessage> message;
  if (!MessageFromBridgePayload(JsonText(params["payload"]), message))
    return;
  // Cursor messages end here and do not reach the client, even when there is no render handler to
  // take them.
  if (message->GetName() == CefString(kCursorMessage)) {
    if (auto render = HandlerOf(browser, &CefClient::GetRenderHandler))
      render->OnCursorChange(browser, CursorForCss(message->GetArgumentList()->GetString(0)));
    return;
  }
  if (CefRefPtr<CefClient> client = browser->client())
    client->OnProcessMessageReceived(browser, PID_RENDERER, message);
}

}  // namespace cef_engine
