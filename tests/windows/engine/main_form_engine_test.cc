// The main window over the real engine: its "webview" is the off-screen web view, and a page in
// it that asks for new windows gets only its web addresses opened by the desktop's opener.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/code_page_conversion.h"
#include "browser/cef_control.h"
#include "browser/cef_manager.h"
#include "platform/win32/shell_api.h"
#include "tests/browser/engine/local_pages.h"
#include "tests/support/file_wait.h"
#include "tests/windows/main_form_fixture.h"

namespace test {
namespace {

// Asks for new windows on a local file and a script before the web address.
constexpr const char kPage[] = R"HTML(<!doctype html><html><body><script>
window.open('file:///etc/passwd');
window.open('javascript:void(0)');
window.open('/ad?from=script');
</script></body></html>)HTML";

class MainFormEngineTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    // Each opening appends its address in one write.
    dir_.WriteFile("opener.sh",
                   "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + dir_.Join("opened.txt") + "\"\n");
    chmod(dir_.Join("opener.sh").c_str(), 0755);
    SetWebOpenerForTesting(tbase::UTF8ToUTF16(dir_.Join("opener.sh")));
    ASSERT_TRUE(StartRealRuntime(dir_));
  }
  void TearDown() override {
    MainFormTest::TearDown();
    tov_comp::CefManager::GetInstance()->Shutdown();
    SetWebOpenerForTesting(L"");
  }

  LocalPages server_{{{"/", kPage}}};
};

TEST_F(MainFormEngineTest, APagesNewWindowsOpenOnlyTheirWebAddressesOnTheDesktop) {
  {
    LauncherData& data = LauncherData::GetInstance();
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.activity_addr = server_.Url("/?page=1");
  }
  Open();
  ASSERT_NE(Find<tov_comp::CefControl>(L"webview"), nullptr);

  std::string opened = WaitForFileText(dir_.Join("opened.txt"), 60);
  ASSERT_EQ(opened, server_.Url("/ad?from=script") + "\n");
  // Any earlier opening has had its chance to show once a later one has.
  ui_.RunSync([] { LauncherData::GetInstance().OpenUrl("https://marker.example/", false); });
  opened = WaitForFileText(dir_.Join("opened.txt"), [](const std::string& text) {
    return text.find("marker") != std::string::npos;
  });
  EXPECT_EQ(opened, server_.Url("/ad?from=script") + "\nhttps://marker.example/\n");
}

}  // namespace
}  // namespace test
