/*
 * Tests the path helpers that normalise separators, split paths, find the executable's folder and
 * create directory trees. The string cases compare literal wide paths, while the directory cases
 * work in a TempDir and confirm the outcome through std::filesystem.
 */
#include "base/file_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/code_page_conversion.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(NormalizeFilePath, SlashesBecomeSingleBackslashes) {
  EXPECT_EQ(tbase::NormalizeFilePath(L"a/b//c/d.txt"), L"a\\b\\c\\d.txt");
  EXPECT_EQ(tbase::NormalizeFilePath(L"a\\\\\\b"), L"a\\\\b");  // three become two
  EXPECT_EQ(tbase::NormalizeFilePath(L""), L"");
}

TEST(FilePathApartDirectory, TakesThePrefixThroughTheLastSeparator) {
  struct Case {
    std::wstring path;
    bool ok;
    std::wstring folder;
  } cases[] = {
      {L"C:\\games\\run.exe", true, L"C:\\games\\"},
      {L"/opt/app/launcher.exe", true, L"/opt/app/"},
      {L"C:\\games\\", true, L"C:\\games\\"},
      {L"\\x", false, L""},  // the first character is not examined
      {L"x", false, L""},
      {L"plain", false, L""},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so the failing cases also show that the output stays empty.
    std::wstring folder;
    EXPECT_EQ(tbase::FilePathApartDirectory(c.path, folder), c.ok) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
  }
}

TEST(ParsePathComponents, EachComponentKeepsOneBackslash) {
  std::list<std::wstring> parts;
  EXPECT_FALSE(tbase::ParsePathComponents(nullptr, parts));
  EXPECT_TRUE(tbase::ParsePathComponents(L"", parts));
  EXPECT_TRUE(parts.empty());
  // The list is still empty here. The leading pair of slashes becomes one root component, and the
  // final "c" has no backslash because no separator follows it.
  EXPECT_TRUE(tbase::ParsePathComponents(L"//a\\\\b/c", parts));
  EXPECT_EQ(parts, (std::list<std::wstring>{L"\\", L"a\\", L"b\\", L"c"}));
}

TEST(CurrentModuleDirectory, IsTheExecutablesFolderWithASeparator) {
  std::wstring folder = tbase::GetCurrentModuleDirectory();
  ASSERT_FALSE(folder.empty());
  // This folder ends in a forward slash, unlike the output of NormalizeFilePath.
  EXPECT_EQ(folder.back(), L'/');
  std::wstring executable = tbase::GetModuleFilePath(nullptr);
  EXPECT_EQ(executable.substr(0, folder.size()), folder);
}

TEST(CreateDirectoryTree, CreatesEveryLevel) {
  TempDir dir;
  // The target mixes both separators, and each of them must start a new level.
  std::wstring target = tbase::UTF8ToUTF16(dir.path()) + L"\\x\\y/z";
  EXPECT_TRUE(tbase::CreateDirectoryTree(target));
  EXPECT_TRUE(fs::is_directory(dir.Join("x/y/z")));
  EXPECT_TRUE(tbase::CreateDirectoryTree(target));  // already there
}

TEST(CreateDirectoryTree, AFileInTheMiddleStopsIt) {
  TempDir dir;
  // x is a directory and blocker a file, so creation can only fail below the first level.
  dir.WriteFile("x/blocker", "file");
  std::wstring target = tbase::UTF8ToUTF16(dir.path()) + L"\\x\\blocker\\below";
  EXPECT_FALSE(tbase::CreateDirectoryTree(target));
  EXPECT_TRUE(fs::is_regular_file(dir.Join("x/blocker")));
  EXPECT_FALSE(tbase::CreateDirectoryTree(L""));
}

}  // namespace
