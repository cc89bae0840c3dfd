// The folder dialog with the default picker: a desktop picker program found on PATH (a fake one
// here, which notes its arguments and prints its answer), or the launcher's own folder window.

#include "windows/folder_dialog.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_input.h"
#include "tests/support/file_wait.h"
#include "tests/windows/setup_fixture.h"
#include "ui/core/global_manager.h"
#include "windows/folder_browse_form.h"

namespace {

using launcher_windows::FolderBrowseForm;

// What the result callback delivered: 1 with the folder, or 0 with an empty path for a cancel.
struct Answer {
  int result = -1;
  std::wstring path;
};

// Sets an environment variable for as long as the object lives, then restores the old value or
// removes the variable if there was none. The environment is shared by the whole process, so
// objects for the same variable must be undone in reverse order.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. had_
    // tells a variable that was unset from one that was set but empty.
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    old_ = old ? old : "";
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  bool had_;
  std::string old_;
};

// Gives each test its own home folder and a PATH with nothing but the test's bin folder, so a
// picker installed on the machine is not found. Tests put scripts there under a picker's name, or
// leave the folder without one to get the launcher's own window.
class FolderDialogTest : public setup_test::SetupWindowTest {
 protected:
  void SetUp() override {
    SetupWindowTest::SetUp();
    // The empty files exist only to create their folders, which PATH and HOME name.
    dir_.WriteFile("bin/.keep", "");
    dir_.WriteFile(home_name_ + "/.keep", "");
  }

  // A picker program that writes its arguments after its name (NUL-separated) to args, then prints
  // answer and exits with code; with answer null it waits until it is killed.
  void WritePicker(const std::string& name, const std::string* answer, int code) {
    // The words go to args.tmp, which is then renamed, so args appears complete or not at all and
    // PickerArguments cannot read half of it. NUL separates them because they hold spaces and
    // quotes. The tools are called by full path, since PATH does not lead to them.
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                         dir_.Join("args.tmp") + "'\n/bin/mv '" + dir_.Join("args.tmp") + "' '" +
                         dir_.Join("args") + "'\n";
    if (answer) {
      // Printed from a file, so quotes and line ends in the answer need no escaping in the script.
      dir_.WriteFile("answer", *answer);
      script += "/bin/cat '" + dir_.Join("answer") + "'\nexit " + std::to_string(code) + "\n";
    } else {
      // exec puts sleep in place of the shell, so killing the picker's process ends the sleep
      // itself and leaves no child behind.
      script += "exec /bin/sleep 600\n";
    }
    dir_.WriteFile("bin/" + name, script);
    chmod(dir_.Join("bin/" + name).c_str(), 0755);
  }

  std::vector<std::string> PickerArguments() {
    std::string text = WaitForFileText(dir_.Join("args"));
    std::vector<std::string> words;
    size_t start = 0;
    // Each word ends in a NUL, the last one too, so "a\0b\0" gives a and b, and an empty argument
    // is kept as an empty word.
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
      words.push_back(text.substr(start, end - start));
    return words;
  }

  // Starts the dialog with the main window as its owner and returns without waiting for the
  // answer, which arrives through the future.
  std::future<Answer> Open(const std::wstring& title) {
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();
    ui_.RunSync([&, promise] {
      auto* dialog = new FolderDialog(main_window_->GetHWND());
      dialog->SetTitle(title);
      dialog->SetResultCallback([promise](int result, const std::wstring& path) {
        promise->set_value({result, path});
      });
      tov_comp::AsyncModalRunnerManager::GetInstance().DoModal(dialog);
    });
    return future;
  }

  // The leading dash, spaces and quotes would show a path that was split into words or passed
  // through a shell unquoted.
  const std::string home_name_ = "-home \"quoted\" dir";
  ScopedEnvironment path_{"PATH", dir_.Join("bin")};
  // Uses home_name_, which therefore has to be declared above it: members are initialised in the
  // order of their declaration.
  ScopedEnvironment home_{"HOME", dir_.Join(home_name_)};
};

TEST_F(FolderDialogTest, TheDesktopPickerGetsOneWordPerArgumentAndItsLineIsTheFolder) {
  const std::string title = "-t \"Select\" Directory";
  const std::string home = dir_.Join(home_name_);
  const std::string chosen = dir_.Join("-my \"odd\" games");
  // The first two cases succeed, one with each program, and lose their line end, be it "\n" or
  // "\r\n". The other three must count as a cancel: a folder printed with exit code 1, no output
  // at all, and 70000 letters without a line end.
  struct Case {
    const char* program;
    std::string answer;
    int code;
    std::vector<std::string> words;
    int result;
    std::string path;
  } cases[] = {
      {"zenity",
       chosen + "\n",
       0,
       {"--file-selection", "--directory", "--title=" + title, "--filename=" + home + "/"},
       1,
       chosen},
      {"kdialog",
       chosen + "\r\n",
       0,
       {"--getexistingdirectory", home, "--title=" + title},
       1,
       chosen},
      {"zenity", chosen + "\n", 1, {}, 0, ""},
      {"zenity", "", 0, {}, 0, ""},
      {"zenity", std::string(70000, 'a'), 0, {}, 0, ""},
  };
  for (const Case& c : cases) {
    // Removes both programs and the noted arguments, so that only this case's picker is found and
    // the words read are its own.
    std::remove(dir_.Join("bin/zenity").c_str());
    std::remove(dir_.Join("bin/kdialog").c_str());
    std::remove(dir_.Join("args").c_str());
    WritePicker(c.program, &c.answer, c.code);
    Answer answer = Open(tbase::UTF8ToUTF16(title)).get();
    // Cases without words check only the answer.
    if (!c.words.empty()) {
      EXPECT_EQ(PickerArguments(), c.words) << c.program;
    }
    EXPECT_EQ(answer.result, c.result) << c.program << " " << c.code;
    EXPECT_EQ(answer.path, tbase::UTF8ToUTF16(c.path)) << c.program;
    WaitForRunners();
  }
}

TEST_F(FolderDialogTest, AQuitEndsAnOpenDesktopPickerAsACancel) {
  WritePicker("zenity", nullptr, 0);
  std::future<Answer> answer = Open(L"Select Directory");
  PickerArguments();  // the picker is up
  // Stands for the manager's exit: its runner thread gets WM_QUIT.
  tov_comp::AsyncModalRunnerManager manager;
  // A second dialog runs under a manager local to this test, beside the first one, which the
  // process's manager holds.
  bool started = false;
  ui_.RunSync([&] {
    auto* dialog = new FolderDialog(nullptr);
    started = manager.DoModal(dialog);
  });
  EXPECT_TRUE(started);
  manager.CancelAll();
  // The count is read straight after CancelAll with no flush between, so no runner may be left
  // once it returns.
  EXPECT_EQ(manager.RunnerCountForTesting(), 0u);
  // The first picker is still up: the process's manager ends it the same way.
  tov_comp::AsyncModalRunnerManager::GetInstance().CancelAll();
  EXPECT_EQ(answer.get().result, 0);
}

// Without a picker program the launcher's own window asks, on the UI thread.
class OwnFolderWindowTest : public FolderDialogTest {
 protected:
  // Opens the dialog and waits for the launcher's own window, which may appear only after Open has
  // returned, so the UI thread's window list is searched until it is there. The future goes out
  // through the parameter because the form is the return value.
  FolderBrowseForm* OpenForm(std::future<Answer>& answer) {
    answer = Open(L"Select Directory");
    FolderBrowseForm* form = nullptr;
    while (!form) {
      ui_.RunSync([&] {
        for (ui::Window* window : ui::GlobalManager::GetWindows()) {
          if (auto* found = dynamic_cast<FolderBrowseForm*>(window))
            form = found;
        }
      });
    }
    return form;
  }
};

TEST_F(OwnFolderWindowTest, ItListsSubFoldersGoesUpAndIntoThemAndAnswersTheFolder) {
  dir_.WriteFile("tree/b/.keep", "");
  dir_.WriteFile("tree/a b/.keep", "");
  // The hidden folder and the plain file are there to be left out of the list.
  dir_.WriteFile("tree/.hidden/.keep", "");
  dir_.WriteFile("tree/file.txt", "");
  std::future<Answer> answer;
  FolderBrowseForm* form = OpenForm(answer);
  const std::wstring tree = tbase::UTF8ToUTF16(dir_.Join("tree"));
  ui_.RunSync([&] {
    EXPECT_EQ(form->current_folder(), tbase::UTF8ToUTF16(dir_.Join(home_name_)));
    // The owner is disabled while the form is open, which is what makes it modal.
    EXPECT_FALSE(IsWindowEnabled(main_window_->GetHWND()));
    ASSERT_TRUE(form->ShowFolder(tree));
    EXPECT_EQ(form->ListedNames(), (std::vector<std::wstring>{L"a b", L"b"}));
    // A folder that cannot be shown leaves the current one in place.
    EXPECT_FALSE(form->ShowFolder(tree + L"/missing"));
    EXPECT_EQ(form->current_folder(), tree);
    auto* list = dynamic_cast<ui::ListBox*>(form->FindControlByName(L"folder_list"));
    ASSERT_NE(list, nullptr);
    auto* path = dynamic_cast<ui::Label*>(form->FindControlByName(L"folder_path"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetText(), tree);
    // Selecting an entry changes the chosen folder and the path shown; the Open button then goes
    // into it.
    list->SelectItem(0, false, true);
    EXPECT_EQ(path->GetText(), tree + L"/a b");
    EXPECT_EQ(form->ChosenFolder(), tree + L"/a b");
    form->FindControlByName(L"btn_open")->SendEvent(ui::kEventClick);
    EXPECT_EQ(form->current_folder(), tree + L"/a b");
    form->FindControlByName(L"btn_up")->SendEvent(ui::kEventClick);
    EXPECT_EQ(form->current_folder(), tree);
    list->SelectItem(1, false, false);
    // Item 1 is "b", after "a b" at 0. The outcome is read in a separate UI task, so anything the
    // double click posts has run by then.
    list->GetItemAt(1)->SendEvent(ui::kEventDoubleClick);
  });
  ui_.RunSync([&] {
    EXPECT_EQ(form->current_folder(), tree + L"/b");
    form->FindControlByName(L"btn_up")->SendEvent(ui::kEventClick);
    // With no entry selected after going up, the chosen folder is the one being listed.
    EXPECT_EQ(form->ChosenFolder(), tree);
    auto* list = dynamic_cast<ui::ListBox*>(form->FindControlByName(L"folder_list"));
    list->SelectItem(1, false, true);
    // With "b" selected, OK must answer that sub-folder and not the tree being listed.
    form->FindControlByName(L"btn_ok")->SendEvent(ui::kEventClick);
  });
  Answer result = answer.get();
  EXPECT_EQ(result.result, 1);
  EXPECT_EQ(result.path, tree + L"/b");
  // Lets the UI thread finish what the OK click left queued before the owner's state is read.
  ui_.Flush();
  bool enabled = false;
  ui_.RunSync([&] { enabled = IsWindowEnabled(main_window_->GetHWND()); });
  EXPECT_TRUE(enabled);
}

TEST_F(OwnFolderWindowTest, EveryOtherWayOfClosingItCancels) {
  struct Case {
    const char* way;
    std::function<void(FolderBrowseForm*)> close;
  } cases[] = {
      {"cancel",
       [](FolderBrowseForm* f) {
         f->FindControlByName(L"btn_cancel")->SendEvent(ui::kEventClick);
       }},
      {"close button",
       [](FolderBrowseForm* f) { f->FindControlByName(L"btn_close")->SendEvent(ui::kEventClick); }},
      {"escape", [](FolderBrowseForm* f) { DeliverKeyInput(f->GetHWND(), {VK_ESCAPE}); }},
      {"system close", [](FolderBrowseForm* f) { DeliverCloseRequest(f->GetHWND()); }},
      {"destroyed", [](FolderBrowseForm* f) { DestroyWindow(f->GetHWND()); }},
  };
  for (const Case& c : cases) {
    std::future<Answer> answer;
    FolderBrowseForm* form = OpenForm(answer);
    // Taken now, because the form may no longer exist once it has been closed.
    HWND window = form->GetHWND();
    ui_.RunSync([&] { c.close(form); });
    Answer result = answer.get();
    EXPECT_EQ(result.result, 0) << c.way;
    EXPECT_EQ(result.path, L"") << c.way;
    WaitForRunners();
    ui_.RunSync([&] {
      // A window that outlived its answer is destroyed here; otherwise OpenForm could find this
      // form again in the next case.
      if (IsWindow(window))
        DestroyWindow(window);
    });
  }
}

TEST_F(OwnFolderWindowTest, AQuitOfItsRunnerClosesItWithoutAnAnswerOfItsOwn) {
  std::future<Answer> answer;
  OpenForm(answer);
  // Called on the test's thread, which leaves the UI thread free to close the form.
  tov_comp::AsyncModalRunnerManager::GetInstance().CancelAll();
  // The one answer is the cancel. A second from the closing window would set the promise twice,
  // which throws.
  EXPECT_EQ(answer.get().result, 0);
  // The window's close ran before the answer: its owner is back.
  bool enabled = false;
  ui_.RunSync([&] { enabled = IsWindowEnabled(main_window_->GetHWND()); });
  EXPECT_TRUE(enabled);
}

}  // namespace
