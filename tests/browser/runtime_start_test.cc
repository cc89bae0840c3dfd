// What the runtime is started with: the settings the manager writes, the application object's
// switches and schemes, and the list of work that waits for a browser.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/code_page_conversion.h"
#include "browser/cef_manager.h"
#include "browser/client_app.h"
#include "browser/unregisted_callback_list.h"
#include "platform/cef/cef_cookie_manager.h"
#include "platform/cef/cef_runtime.h"
#include "platform/cef/cef_runtime_testing.h"
#include "platform/cef/engine.h"
#include "tests/platform/cef/fake_devtools_peer.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::ElementsAre;

// Checks the start of the runtime from three sides, with the real manager, application object and
// callback list. The manager is a process-wide singleton, so its tests read results through the
// settings object they pass in and through its status getters. The application object is called
// directly for its switches, but its cookie schemes need a runtime started against a fake peer and
// shut down again. The callback list is driven through add, remove, run and destruction, with
// removers kept beyond the entries they belong to.
TEST(CefManagerTest, TheSettingsNameTheDataFolderAndTheRuntimeFolder) {
  TempDir dir;
  std::wstring data_folder = tbase::UTF8ToUTF16(dir.Join("app/cef_temp")) + L"\\";
  CefSettings settings;
  tov_comp::CefManager::GetInstance()->GetCefSetting(data_folder, settings);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Join("app/cef_temp")));
  EXPECT_EQ(settings.no_sandbox, 1);
  EXPECT_EQ(settings.cache_path.ToWString(), data_folder + L"CefLocalStorage");
  EXPECT_EQ(settings.log_file.ToWString(), data_folder + L"cef.log");
  EXPECT_EQ(settings.single_process, 0);
  EXPECT_EQ(settings.multi_threaded_message_loop, 1);
  EXPECT_EQ(settings.windowless_rendering_enabled, 1);
  EXPECT_EQ(settings.browser_subprocess_path.ToWString(), L".\\cef\\cef_helper.exe");
  EXPECT_EQ(settings.remote_debugging_port, 0);
  EXPECT_EQ(settings.ignore_certificate_errors, 0);
}

TEST(CefManagerTest, WithoutAnEngineTheRuntimeIsNotInitialised) {
  TempDir dir;
  ScopedWorkingDir working(dir.path());
  CefSettings settings;
  tov_comp::CefManager* manager = tov_comp::CefManager::GetInstance();
  EXPECT_FALSE(manager->Initialize(tbase::UTF8ToUTF16(dir.path()) + L"/cef_temp\\", settings));
  EXPECT_FALSE(manager->IsInitialized());
  EXPECT_TRUE(manager->IsOffScreenRendering());
}

TEST(ClientAppTest, TheBrowserProcessGetsAllSevenSwitchesInOrder) {
  CefRefPtr<tov_comp::ClientApp> app = new tov_comp::ClientApp;
  CefRefPtr<CefCommandLine> browser = CefCommandLine::CreateCommandLine();
  // An empty process type means the browser process; a named type such as "renderer" must leave
  // the command line untouched.
  app->OnBeforeCommandLineProcessing("", browser);
  EXPECT_THAT(browser->switches(),
              ElementsAre("ppapi-flash-version=20.0.0.228",
                          "ppapi-flash-path=PepperFlash\\pepflashplayer.dll", "process-per-site",
                          "disable-gpu", "disable-gpu-compositing", "disable-surfaces",
                          "enable-begin-frame-scheduling"));
  CefRefPtr<CefCommandLine> renderer = CefCommandLine::CreateCommandLine();
  app->OnBeforeCommandLineProcessing("renderer", renderer);
  EXPECT_TRUE(renderer->switches().empty());
}

TEST(ClientAppTest, OnlyHttpAndHttpsGoToTheCookieManager) {
  FakeDevToolsPeer peer;
  CefRefPtr<tov_comp::ClientApp> app = new tov_comp::ClientApp;
  CefRefPtr<CefSchemeRegistrar> registrar = new CefSchemeRegistrar;
  ASSERT_TRUE(CefInitializeOverPipe(peer.launcher_writes(), peer.launcher_reads(), app));
  cef_engine::Engine::Get().FlushForTesting();
  // The start has already made this call once, so this is the second: two schemes each time give
  // the four entries expected at the end, while the registrar itself receives none.
  app->OnRegisterCustomSchemes(registrar);
  EXPECT_TRUE(registrar->schemes().empty());
  std::vector<CefString> schemes = CefCookieManager::GetGlobalManager(nullptr)->supported_schemes();
  // Shut down before the size is asserted, because a failed ASSERT leaves the test at once and
  // would leave the runtime running for later tests.
  CefShutdown();
  ASSERT_EQ(schemes.size(), 2u);
  EXPECT_EQ(schemes[0].ToString(), "http");
  EXPECT_EQ(schemes[1].ToString(), "https");
  // Every call appends both again.
  EXPECT_EQ(app->cookie_schemes().size(), 4u);
}

TEST(UnregistedCallbackListTest, ARemovalRemovesOnlyItsOwnCallbackAndOnlyWhileTheListLives) {
  std::vector<std::string> ran;
  tov_comp::UnregisterCallback stale;
  tov_comp::UnregisterCallback orphan;
  {
    tov_comp::UnregistedCallbackList<std::function<void()>> list;
    tov_comp::UnregisterCallback remove_a = list.AddCallback([&] { ran.push_back("a"); });
    list.AddCallback([&] { ran.push_back("b"); });
    remove_a();
    // A second removal does nothing; "b" must still be there, hence a size of 1.
    remove_a();
    EXPECT_EQ(list.size(), 1u);
    stale = list.AddCallback([&] { ran.push_back("c"); });
    list.RunAndClear();
    list.AddCallback([&] { ran.push_back("d"); });
    // The entry for "c" went with RunAndClear, so its remover must not take "d", which was added
    // afterwards.
    stale();
    EXPECT_EQ(list.size(), 1u);
    orphan = list.AddCallback([&] { ran.push_back("e"); });
  }
  // The list is gone by now, and "d" and "e" were dropped without running.
  orphan();
  // Sorted because the order in which callbacks run is not part of the check.
  std::sort(ran.begin(), ran.end());
  EXPECT_THAT(ran, ElementsAre("b", "c"));
}

}  // namespace
