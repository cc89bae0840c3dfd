/*
 * Runs the engine's browsers by exchanging DevTools messages with it. Requests go out through
 * Send; answers and events come back on the runtime thread, which owns the browser tables. A new
 * page is known from two sides, the answer that names its target and the event that attaches a
 * session to it, in either order; awaiting_attach_ and unclaimed_ hold whichever came first. Claim
 * then sets the page up under its session, and Ready tells the client and loads the url. Shutdown
 * ends the connection and the thread before it clears the tables.
 */
#include "platform/cef/engine.h"

#include <future>
#include <utility>
#include <vector>

#include "platform/cef/bridge_script.h"
#include "platform/cef/client_handler.h"
#include "platform/cef/devtools_json.h"
#include "platform/cef/page_frames.h"

namespace cef_engine {

namespace {

Json::Value Params(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value params(Json::objectValue);
  for (const auto& [name, value] : members)
    params[name] = value;
  return params;
}

// The engine's developer tools front end is a page of its own, which the engine first lists as
// another kind of target.
bool IsDevToolsFrontEnd(const Json::Value& info) {
  return JsonText(info["type"]) == "other" && JsonText(info["url"]).starts_with("devtools://");
}

bool IsWatchedTarget(const Json::Value& info) {
  return JsonText(info["type"]) == "page" || IsDevToolsFrontEnd(info);
}

}  // namespace

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

bool Engine::running() const {
  std::lock_guard<std::mutex> guard(lock_);
  return connection_ != nullptr;
}

int Engine::refused_messages() const {
  std::lock_guard<std::mutex> guard(lock_);
  return broken_messages_ + (connection_ ? connection_->refused_messages() : 0);
}

// The engine's messages are read as they come: a field of an unexpected type drops that one
// message, counted as refused, in place of ending the runtime's thread.
std::function<void()> Engine::Guarded(std::function<void()> task) {
  return [this, task = std::move(task)] {
    // A missing field just reads as null; indexing a string or number as if it were an object is
    // what throws. Whatever the task did before that stays done.
    try {
      task();
    } catch (const Json::Exception&) {
      ++broken_messages_;
    }
  };
}

bool Engine::PostTask(std::function<void()> task) {
  return thread_.Post(std::move(task));
}

int Engine::Send(const std::string& method,
                 const Json::Value& params,
                 const std::string& session_id,
                 DevToolsConnection::ReplyCallback on_reply) {
  std::shared_ptr<DevToolsConnection> connection;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The copy keeps the connection alive through the write even when Shutdown resets connection_
    // meanwhile, and lets the write run without lock_.
    connection = connection_;
  }
  // Here on_reply is dropped without being run.
  if (!connection)
    return -1;
  return connection->Send(method, params, session_id, std::move(on_reply));
}

bool Engine::Start(int to_engine,
                   int from_engine,
                   CefRefPtr<CefApp> application,
                   std::unique_ptr<EngineProcess> process,
                   std::chrono::milliseconds limit) {
  if (running())
    return false;
  // Started first, since the connection's poster hands its work to this thread.
  thread_.Start();
  auto connection = std::make_shared<DevToolsConnection>(
      to_engine, from_engine,
      [this](std::function<void()> task) { thread_.Post(Guarded(std::move(task))); });
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Set before the connection starts reading, because a handler run for the first event may call
    // Send, which looks here.
    connection_ = connection;
    process_ = std::move(process);
    application_ = application;
  }
  connection->Start([this](const DevToolsEvent& event) { HandleEvent(event); },
                    [this] { HandleClosed(); });
  // Popups and the engine's own first page are caught here, before they run.
  Send("Target.setDiscoverTargets", Params({{"discover", true}}), "");
  // waitForDebuggerOnStart holds a new target until Runtime.runIfWaitingForDebugger is sent to it;
  // flatten carries the sessions over this one connection, told apart by session id.
  Send("Target.setAutoAttach",
       Params({{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}), "");
  Send("Browser.setDownloadBehavior", Params({{"behavior", "deny"}}), "");
  if (AwaitFirstAnswer(limit))
    return true;
  Shutdown(std::chrono::milliseconds(0));
  return false;
}

bool Engine::AwaitFirstAnswer(std::chrono::milliseconds limit) {
  // Shared with the callback, which may still run after the wait has timed out. The answer is
  // delivered on the runtime thread, so waiting on that thread would only use up the limit.
  auto answered = std::make_shared<std::promise<bool>>();
  std::future<bool> result = answered->get_future();
  Send("Browser.getVersion", Json::Value(Json::objectValue), "",
       [answered](const DevToolsReply& reply) { answered->set_value(reply.ok); });
  return result.wait_for(limit) == std::future_status::ready && result.get();
}

void Engine::Shutdown(std::chrono::milliseconds limit) {
  std::shared_ptr<DevToolsConnection> connection;
  std::unique_ptr<EngineProcess> process;
  {
    std::lock_guard<std::mutex> guard(lock_);
    connection = connection_;
    // Taken out so that the wait below does not hold lock_, which Send needs on the runtime
    // thread.
    process = std::move(process_);
  }
  if (!connection)
    return;
  auto closed = std::make_shared<std::promise<void>>();
  // browsers_ belongs to the runtime thread, so closing is posted there; that thread must stay
  // free while this one waits.
  PostTask([this, closed] {
    CloseEveryBrowser();
    Send("Browser.close", Json::Value(Json::objectValue), "",
         [closed](const DevToolsReply&) { closed->set_value(); });
  });
  if (process) {
    if (!process->WaitForExit(limit))
      process->Kill();
  } else {
    closed->get_future().wait_for(limit);
  }
  // Closed before the thread stops, as the connection posts its work there.
  connection->Close();
  thread_.Stop();
  std::lock_guard<std::mutex> guard(lock_);
  connection_.reset();
  application_ = nullptr;
  // The runtime thread has ended, so its state can be cleared here.
  browsers_.clear();
  creations_.clear();
  awaiting_attach_.clear();
  unclaimed_.clear();
  devtools_.clear();
  creations_in_flight_ = 0;
}

void Engine::CreateBrowser(CefRefPtr<CefClient> client,
                           const std::string& url,
                           std::shared_ptr<BrowserWindow> window) {
  PostTask([this, client, url, window] {
    // Raised before the request goes out: an attach event that overtakes the answer then finds a
    // count above zero, and OnAttached keeps the target instead of refusing it.
    ++creations_in_flight_;
    // A window of its own for each page: the engine paints only the front tab of a window, so
    // a second view in the same window would leave the first one without frames.
    Send("Target.createTarget", Params({{"url", "about:blank"}, {"newWindow", true}}), "",
         [this, client, url, window](const DevToolsReply& reply) {
           --creations_in_flight_;
           std::string target_id = JsonText(reply.result["targetId"]);
           if (reply.ok && !target_id.empty())
             OnTargetCreated(target_id, Creation{client, url, window});
           // Comes after OnTargetCreated, which first takes this answer's own target out of
           // unclaimed_.
           CloseStrays();
         });
  });
}

// Only asks the engine; the entry in browsers_ goes when the detach event reaches OnDetached.
void Engine::CloseBrowser(const std::string& target_id) {
  Send("Target.closeTarget", Params({{"targetId", target_id}}), "");
}

void Engine::ShowDevTools(const std::string& inspected_target_id,
                          CefRefPtr<CefClient> client,
                          std::shared_ptr<BrowserWindow> window) {
  auto unused = [window] {
    if (window)
      window->Close();
  };
  bool posted = PostTask([this, inspected_target_id, client, window, unused] {
    // One entry for each inspected page: a request made while the tools are opening or open gives
    // up its new window.
    if (devtools_.count(inspected_target_id)) {
      unused();
      return;
    }
    // The empty value marks tools being opened; CloseDevTools cancels by erasing the entry, which
    // OnDevToolsOpened notices.
    devtools_[inspected_target_id] = "";
    ++creations_in_flight_;
    Send("Target.openDevTools", Params({{"targetId", inspected_target_id}}), "",
         [this, inspected_target_id, client, window, unused](const DevToolsReply& reply) {
           --creations_in_flight_;
           std::string target_id = JsonText(reply.result["targetId"]);
           if (reply.ok && !target_id.empty()) {
             OnDevToolsOpened(inspected_target_id, target_id, client, window);
           } else {
             devtools_.erase(inspected_target_id);
             unused();
           }
           CloseStrays();
         });
  });
  if (!posted)
    unused();
}

// Settles an answer against the current devtools_ entry. Suppose tools are asked for, closed and
// asked for again before any answer: the entry is empty again, so the first answer, T1, fills it.
// If the second answer also names T1, just its spare window closes; if it names T2, that target is
// closed as well.
void Engine::OnDevToolsOpened(const std::string& inspected_target_id,
                              const std::string& target_id,
                              CefRefPtr<CefClient> client,
                              std::shared_ptr<BrowserWindow> window) {
  auto asked = devtools_.find(inspected_target_id);
  bool already_shown = asked != devtools_.end() && asked->second == target_id;
  // Closed again, or its page gone, while the engine opened them.
  bool withdrawn = asked == devtools_.end() || !asked->second.empty();
  if (already_shown || withdrawn) {
    if (window)
      window->Close();
    if (!already_shown)
      CloseBrowser(target_id);
    return;
  }
  asked->second = target_id;
  // The empty url makes Ready skip navigation, leaving the page the engine opened.
  OnTargetCreated(target_id, Creation{client, "", window});
}

void Engine::CloseDevTools(const std::string& inspected_target_id) {
  PostTask([this, inspected_target_id] {
    auto open = devtools_.find(inspected_target_id);
    if (open == devtools_.end())
      return;
    std::string target_id = open->second;
    devtools_.erase(open);
    // While the value is empty there is no target to close yet; the later answer finds no entry
    // and closes its own.
    if (!target_id.empty())
      CloseBrowser(target_id);
  });
}

// A page's developer tools close with it; developer tools closed by the engine can be opened
// again.
void Engine::ForgetDevTools(const std::string& target_id) {
  auto inspected = devtools_.find(target_id);
  if (inspected != devtools_.end()) {
    if (!inspected->second.empty())
      CloseBrowser(inspected->second);
    devtools_.erase(inspected);
  }
  // Now target_id is taken as the tools' own target. Entries still opening hold an empty value and
  // do not match.
  std::erase_if(devtools_, [&](const auto& entry) { return entry.second == target_id; });
}

void Engine::OnTargetCreated(const std::string& target_id, Creation creation) {
  auto attached = unclaimed_.find(target_id);
  if (attached == unclaimed_.end()) {
    awaiting_attach_[target_id] = std::move(creation);
    return;
  }
  std::string session_id = attached->second;
  unclaimed_.erase(attached);
  Claim(target_id, session_id, std::move(creation));
}

void Engine::HandleEvent(const DevToolsEvent& event) {
  if (event.method == "Target.attachedToTarget") {
    OnAttached(event.params);
    return;
  }
  if (event.method == "Target.detachedFromTarget") {
    OnDetached(JsonText(event.params["sessionId"]));
    return;
  }
  if (event.method == "Target.targetInfoChanged") {
    OnTargetInfoChanged(event.params["targetInfo"]);
    return;
  }
  if (event.session_id.empty())
    return;
  auto open = browsers_.find(event.session_id);
  if (open != browsers_.end())
    open->second.load->Dispatch(open->second.browser, event);
}

void Engine::OnAttached(const Json::Value& params) {
  std::string session_id = JsonText(params["sessionId"]);
  const Json::Value& info = params["targetInfo"];
  std::string target_id = JsonText(info["targetId"]);
  if (session_id.empty() || target_id.empty())
    return;
  if (!IsWatchedTarget(info)) {
    // Workers and the engine's own views run on, unwatched.
    Send("Runtime.runIfWaitingForDebugger", Json::Value(Json::objectValue), session_id);
    Send("Target.detachFromTarget", Params({{"sessionId", session_id}}), "");
    return;
  }
  // A target with an opener was opened by another page. This comes before the tables are
  // consulted, so a popup is not kept in unclaimed_ while some creation is in flight.
  if (!JsonText(info["openerId"]).empty() || !JsonText(info["openerFrameId"]).empty()) {
    Refuse(target_id);
    return;
  }
  auto awaited = awaiting_attach_.find(target_id);
  if (awaited != awaiting_attach_.end()) {
    Creation creation = std::move(awaited->second);
    awaiting_attach_.erase(awaited);
    Claim(target_id, session_id, std::move(creation));
    return;
  }
  // With no answer outstanding nothing can claim the target. Otherwise it may be the page asked
  // for, so it is kept, still paused, until an answer names it or CloseStrays closes it.
  if (creations_in_flight_ == 0) {
    Refuse(target_id);
    return;
  }
  unclaimed_[target_id] = session_id;
}

// Pages the launcher did not ask for never run.
void Engine::Refuse(const std::string& target_id) {
  CloseBrowser(target_id);
}

void Engine::CloseStrays() {
  // With two creations in flight, the first answer cannot tell whether a leftover target belongs
  // to the second, so nothing is closed until the count is zero.
  if (creations_in_flight_ != 0)
    return;
  for (const auto& [target_id, session_id] : unclaimed_)
    Refuse(target_id);
  unclaimed_.clear();
}

// The page runs only once every setup command has been answered: a command the engine still
// holds for the page's first process would be lost when the load moves it to another.
void Engine::Claim(const std::string& target_id, const std::string& session_id, Creation creation) {
  CefRefPtr<CefBrowser> browser =
      new CefBrowser(next_browser_id_++, target_id, session_id, creation.client);
  browser->AttachWindow(creation.window);
  // Entered before the first command, so that events it causes find the session.
  browsers_[session_id] = OpenBrowser{browser, std::make_shared<PageLoadState>()};
  // Counts setup commands not yet answered, six in all; each answer lowers it, failed or not, and
  // the last calls Ready. It is shared because the callbacks outlive this call, and a plain int
  // because both run on the runtime thread.
  auto waiting = std::make_shared<int>(0);
  auto answered = [this, waiting, browser, creation](const DevToolsReply&) {
    if (--*waiting == 0)
      Ready(browser, creation);
  };
  auto setup = [&](const char* method, const Json::Value& params) {
    ++*waiting;
    Send(method, params, session_id, answered);
  };
  Json::Value none(Json::objectValue);
  setup("Page.enable", none);
  setup("Network.enable", none);
  setup("Runtime.enable", none);
  setup("Runtime.addBinding", Params({{"name", kBridgeBinding}}));
  // Takes effect for documents created from now on, hence before Ready navigates.
  setup("Page.addScriptToEvaluateOnNewDocument", Params({{"source", BridgeScript()}}));
  browser->GetHost()->WasResized();
  setup("Runtime.runIfWaitingForDebugger", none);
}

void Engine::Ready(CefRefPtr<CefBrowser> browser, const Creation& creation) {
  // The page may have been detached while its setup answers were on the way.
  if (!browsers_.count(browser->session_id()))
    return;
  if (creation.window || (creation.client && creation.client->GetRenderHandler()))
    StartFrames(browser);
  CefRefPtr<CefLifeSpanHandler> life_span =
      creation.client ? creation.client->GetLifeSpanHandler() : nullptr;
  if (life_span)
    life_span->OnAfterCreated(browser);
  if (!creation.url.empty())
    browser->Navigate(creation.url);
}

void Engine::OnDetached(const std::string& session_id) {
  auto open = browsers_.find(session_id);
  if (open == browsers_.end())
    return;
  CefRefPtr<CefBrowser> browser = open->second.browser;
  // Removed before the client is told; the reference above keeps the browser alive for the calls
  // below.
  browsers_.erase(open);
  ForgetDevTools(browser->target_id());
  if (auto life_span = HandlerOf(browser, &CefClient::GetLifeSpanHandler))
    life_span->OnBeforeClose(browser);
  // Last, as the handler above is reached through the client.
  browser->DetachClient();
}

void Engine::OnTargetInfoChanged(const Json::Value& info) {
  std::string target_id = JsonText(info["targetId"]);
  for (auto& [session_id, open] : browsers_) {
    if (open.browser->target_id() == target_id) {
      ReportTitle(open.browser, JsonText(info["title"]));
      return;
    }
  }
}

void Engine::CloseEveryBrowser() {
  for (const auto& [session_id, open] : browsers_)
    CloseBrowser(open.browser->target_id());
}

// The engine went away: every browser it had is closed.
void Engine::HandleClosed() {
  // Collected first, because OnDetached erases from browsers_ and would break a loop over it.
  std::vector<std::string> sessions;
  for (const auto& [session_id, open] : browsers_)
    sessions.push_back(session_id);
  for (const std::string& session_id : sessions)
    OnDetached(session_id);
}

}  // namespace cef_engine
