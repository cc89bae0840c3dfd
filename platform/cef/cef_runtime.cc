/*
 * Brings the engine up and takes it down. CefInitialize turns the settings into a binary,
 * switches, an environment and a log file, starts the process and hands its two descriptors to
 * Engine::Start; CefInitializeOverPipe joins at that last step with descriptors it is given. Both
 * then post OnContextInitialized as an engine task. The running state is kept by the one Engine
 * object, not here.
 */
#include "platform/cef/cef_runtime.h"
#include "platform/cef/cef_runtime_testing.h"

#include <memory>
#include <string>

#include "platform/cef/engine.h"
#include "platform/cef/engine_arguments.h"
#include "platform/cef/engine_binary.h"
#include "platform/cef/engine_environment.h"
#include "platform/cef/engine_process.h"
#include "platform/win32/native_path.h"

namespace {

constexpr std::chrono::milliseconds kStartLimit(20000);
constexpr std::chrono::milliseconds kExitLimit(5000);

// A path of the settings in native form, without a trailing slash.
std::string SettingPath(const CefString& path) {
  std::string text = NativePath(path.ToWString().c_str());
  // ParentFolder needs this: "/a/b/" would otherwise give "/a/b" instead of "/a". A lone "/" is
  // kept.
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".".
std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> ApplicationSwitches(CefRefPtr<CefApp> application) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  if (application) {
    // The application edits the command line before its switches are read; whatever it adds goes
    // to the engine's launch.
    application->OnBeforeCommandLineProcessing(CefString(), command_line);
    application->OnRegisterCustomSchemes(new CefSchemeRegistrar);
  }
  return command_line->switches();
}

bool StartEngine(const CefSettings& settings, CefRefPtr<CefApp> application) {
  std::string runtime_folder = ParentFolder(SettingPath(settings.browser_subprocess_path));
  cef_engine::EngineLaunch launch;
  launch.binary = cef_engine::ResolveEngineBinary(runtime_folder);
  if (launch.binary.empty())
    return false;
  launch.user_data_dir = SettingPath(settings.cache_path);
  launch.switches = ApplicationSwitches(application);
  launch.as_root = cef_engine::RunningAsRoot();
  std::string log_file = SettingPath(settings.log_file);
  std::string opener_folder = ParentFolder(log_file) + "/engine_bin";
  // Written before the process starts, because the environment it starts with is built from this
  // folder.
  if (!cef_engine::WriteNoOpOpener(opener_folder))
    return false;
  auto process = std::make_unique<cef_engine::EngineProcess>();
  int to_engine = -1;
  int from_engine = -1;
  if (!process->Start(
          cef_engine::BuildEngineArguments(launch),
          cef_engine::EngineEnvironment(cef_engine::CurrentEnvironment(), opener_folder), log_file,
          to_engine, from_engine))
    return false;
  // Ownership of the process object passes to the engine here.
  return cef_engine::Engine::Get().Start(to_engine, from_engine, application, std::move(process),
                                         kStartLimit);
}

void ContextInitialized(CefRefPtr<CefApp> application) {
  CefRefPtr<CefBrowserProcessHandler> handler =
      application ? application->GetBrowserProcessHandler() : nullptr;
  // The lambda's own reference keeps the handler alive until the task runs.
  if (handler)
    cef_engine::Engine::Get().PostTask([handler] { handler->OnContextInitialized(); });
}

}  // namespace

int CefExecuteProcess(const CefMainArgs&, CefRefPtr<CefApp>, void*) {
  return -1;
}

bool CefInitialize(const CefMainArgs&,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void*) {
  if (cef_engine::Engine::Get().running() || !StartEngine(settings, application))
    return false;
  ContextInitialized(application);
  return true;
}

bool CefInitializeOverPipe(int to_engine, int from_engine, CefRefPtr<CefApp> application) {
  // The switches are dropped, as there is no process to give them to; the call is made so that the
  // application's callbacks run as they do in CefInitialize.
  ApplicationSwitches(application);
  if (!cef_engine::Engine::Get().Start(to_engine, from_engine, application, nullptr, kStartLimit))
    return false;
  ContextInitialized(application);
  return true;
}

void CefShutdown() {
  cef_engine::Engine::Get().Shutdown(kExitLimit);
}

void CefDoMessageLoopWork() {}

void CefEnableHighDPISupport() {}
