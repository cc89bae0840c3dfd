/*
 * Checks how a command line is split into words, then starts a real shell through CreateProcessW
 * to see that words, working folder and exit code come through.
 */
#include "platform/win32/process_api.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/handle.h"
#include "tests/support/temp_dir.h"

namespace {

// Backslashes matter only before a quote: in a\\"b c" the pair becomes one and the quote opens,
// giving a\b c, while a\"b keeps a literal quote and a\\b keeps both. A doubled quote inside
// quotes gives one quote, and an empty line gives no words.
TEST(CommandLineToArgvW, WindowsQuotingRules) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> words;
  } cases[] = {
      {L"\"C:\\Kestrelmoor Game\\TARN.exe\" empty win 0|1",
       {L"C:\\Kestrelmoor Game\\TARN.exe", L"empty", L"win", L"0|1"}},
      {L"launcher_temp.exe replace \"\" \"\" \"\"",
       {L"launcher_temp.exe", L"replace", L"", L"", L""}},
      {L"p a\\\\\"b c\" d", {L"p", L"a\\b c", L"d"}},
      {L"p a\\\"b", {L"p", L"a\"b"}},
      {L"p a\\\\b", {L"p", L"a\\\\b"}},
      {L"p \"a\"\"b\"", {L"p", L"a\"b"}},
      {L"p\t  x   ", {L"p", L"x"}},
      {L"C:\\dir\\prog.exe \".\\update\\launcher.exe\"",
       {L"C:\\dir\\prog.exe", L".\\update\\launcher.exe"}},
      {L"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandLineToArgvW(c.line), c.words) << std::string(c.line.begin(), c.line.end());
}

TEST(CreateProcess, RunsWithTheArgumentsAndFolderGiven) {
  TempDir dir;
  std::filesystem::create_directory(dir.Join("work dir"));
  PROCESS_INFORMATION info{};
  // Once split, the shell gets the script, then sh as $0, then a and b c as "$@". The script
  // prints a|b c|, which shows the space did not split the last word.
  std::wstring line =
      L"/bin/sh -c \"pwd > out.txt; printf '%s|' \\\"$@\\\" >> out.txt\" sh a \"b c\"";
  std::string folder_path = dir.Join("work dir");
  std::wstring folder(folder_path.begin(), folder_path.end());
  ASSERT_TRUE(CreateProcessW(nullptr, line, folder.c_str(), &info));
  // The output file is complete only after the process ends, so the wait comes before the read.
  EXPECT_EQ(WaitForProcess(info.hProcess, INFINITE), WAIT_OBJECT_0);
  // Starts as a failure value, so a call that stores nothing can't pass for exit code 0.
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(info.hProcess);
  std::string out = dir.ReadFile("work dir/out.txt");
  EXPECT_NE(out.find("work dir\n"), std::string::npos) << out;
  EXPECT_NE(out.find("a|b c|"), std::string::npos) << out;
  EXPECT_FALSE(CreateProcessW(nullptr, L"/no/such/program", nullptr, &info));
}

}  // namespace
