/*
 * Runs the launcher's file helpers on real files in temporary folders: path handling, tree
 * listing, whole-file reads and writes, folder creation and removal, and drive space. Path helpers
 * return backslashes even for input with forward slashes, so expected texts and on-disk checks are
 * spelled differently. Tests with relative paths create a ScopedWorkingDir after the TempDir, so
 * it is destroyed first. Failure is told by the return value, and several tests fill the outputs
 * beforehand to see what a failed call does to them.
 */
#include "launcher/files/file_util.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "base/code_page_conversion.h"
#include "base/file_path.h"
#include "platform/win32/file_api.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(LauncherFolders, NamesAreRelativeToTheWorkingFolder) {
  EXPECT_EQ(GetSaveDirA(), ".\\save");
  EXPECT_EQ(GetSaveDirW(), L".\\save");
  EXPECT_EQ(GetUpdateDirW(), L".\\update");
  EXPECT_EQ(GetExceptionDirW(), L".\\exception");
  EXPECT_EQ(GetPreDownloadDirA(), ".\\update\\predownload");
  // Unlike the folders above, this one hangs on the module's folder and does not move with the
  // working folder.
  EXPECT_EQ(GetDefaultGameDirW(), tbase::GetCurrentModuleDirectory() + L"Kestrelmoor Game");
}

// Slashes become backslashes, the whole run of separators at the end is dropped, and one is put
// back if asked for: "a/b/" gives "a\b" or "a\b\".
TEST(NormalizeDirPath, TrailingSeparators) {
  struct Case {
    std::wstring path;
    bool trailing;
    std::wstring expected;
  } cases[] = {
      {L"a/b/", false, L"a\\b"},  {L"a/b/", true, L"a\\b\\"}, {L"a\\b\\\\/", false, L"a\\b"},
      {L"name", true, L"name\\"}, {L"", true, L"\\"},         {L"", false, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizeDirPathW(c.path, c.trailing), c.expected) << c.path;
  EXPECT_EQ(NormalizeDirPathA("x/y", true), "x\\y\\");
}

TEST(SplitPath, CutsAtTheLastSeparator) {
  std::string folder = "untouched", name = "untouched";
  EXPECT_TRUE(SplitPathA("game/data/level.bin", folder, name));
  EXPECT_EQ(folder, "game\\data");
  EXPECT_EQ(name, "level.bin");
  folder = name = "untouched";
  // A cut needs a separator with something before it. "level.bin" has none and "\level.bin" has it
  // at position 0, so both fail and leave the outputs alone.
  EXPECT_FALSE(SplitPathA("level.bin", folder, name));
  EXPECT_FALSE(SplitPathA("\\level.bin", folder, name));
  EXPECT_FALSE(SplitPathA("", folder, name));
  EXPECT_EQ(folder, "untouched");
  EXPECT_EQ(name, "untouched");
  std::wstring wide_folder, wide_name;
  EXPECT_TRUE(SplitPathW(L".\\save\\x.json", wide_folder, wide_name));
  EXPECT_EQ(wide_folder, L".\\save");
  EXPECT_EQ(wide_name, L"x.json");
}

TEST(ListFilesRecursive, SkipsExcludedFoldersAtEveryDepthButNotFiles) {
  TempDir dir;
  dir.WriteFile("a.txt", "");
  // Exclusion goes by folder name only, so this file is listed although "save" is excluded.
  dir.WriteFile("save", "a file named like a folder");
  dir.WriteFile("update/skipped.txt", "");
  dir.WriteFile("data/b.txt", "");
  dir.WriteFile("data/save/skipped.txt", "");
  dir.WriteFile("data/deep/c.txt", "");
  ScopedWorkingDir working(dir.path());
  // The function appends and returns the size of the whole list: one entry already here plus four
  // found gives 5.
  std::vector<std::string> files = {"kept"};
  int count = ListFilesRecursive(".", files, {"save", "update"});
  ASSERT_EQ(count, 5);
  EXPECT_EQ(files[0], "kept");
  // The order inside one folder is up to the file system, so the two top-level files are sorted
  // before comparing. The later positions are fixed because each of those folders adds a single
  // file.
  std::vector<std::string> top(files.begin() + 1, files.begin() + 3);
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{".\\a.txt", ".\\save"}));
  EXPECT_EQ(files[3], ".\\data\\b.txt");  // a folder's own files come first
  EXPECT_EQ(files[4], ".\\data\\deep\\c.txt");
  EXPECT_EQ(ListFilesRecursive("missing", files, {}), -1);
}

// Links to folders are neither files nor folders of the tree: followed they could loop or lead
// out of it. A link to a file stands for that file.
TEST(ListFilesRecursive, LeavesOutLinksToFoldersAndKeepsLinksToFiles) {
  TempDir dir;
  TempDir outside;
  outside.WriteFile("elsewhere.txt", "");
  dir.WriteFile("data/real.txt", "real");
  fs::create_directory_symlink(dir.Join("data"), dir.Join("alias"));
  // This link points back to the root of the tree, so following it would walk the same folders
  // again and again.
  fs::create_directory_symlink(dir.path(), dir.Join("data/loop"));
  fs::create_directory_symlink(outside.path(), dir.Join("out"));
  fs::create_symlink(dir.Join("data/real.txt"), dir.Join("file_link.txt"));
  ScopedWorkingDir working(dir.path());
  std::vector<std::string> files;
  ASSERT_EQ(ListFilesRecursive(".", files, {}), 2);
  // No sorting is needed: there is one file per level, and a folder's own files precede those of
  // its subfolders.
  EXPECT_EQ(files, (std::vector<std::string>{".\\file_link.txt", ".\\data\\real.txt"}));
  std::vector<std::string> names;
  EXPECT_EQ(ListSubfolders(".", names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"data"}));
}

TEST(ListSubfolders, NamesOnly) {
  TempDir dir;
  dir.WriteFile("one/x", "");
  dir.WriteFile("two/y", "");
  dir.WriteFile("file", "");
  // Unlike ListFilesRecursive, this function replaces the list, and it empties it even when the
  // folder is missing.
  std::vector<std::string> names = {"stale"};
  EXPECT_EQ(ListSubfolders(dir.path(), names), 2);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(ListSubfolders(dir.Join("missing"), names), -1);
  EXPECT_TRUE(names.empty());
}

TEST(WholeFiles, ReadAndWriteEveryByte) {
  TempDir dir;
  // The length is given because a plain literal would end at the zero byte. The content has 8
  // bytes, including 0 and 0xff.
  std::string content("bin\0ary\xff", 8);
  ASSERT_TRUE(WriteWholeFileA(dir.Join("f.bin"), content));
  std::string read;
  ASSERT_TRUE(ReadWholeFileW(tbase::UTF8ToUTF16(dir.Join("f.bin")), read));
  EXPECT_EQ(read, content);
  std::string untouched = "same";
  EXPECT_FALSE(ReadWholeFileA(dir.Join("missing"), untouched));
  EXPECT_EQ(untouched, "same");
}

TEST(WholeFiles, WritesReplaceAtomicallyAndLeaveNoTemporaryFile) {
  TempDir dir;
  dir.WriteFile("settings.json", std::string(1000, 'o'));
  ASSERT_TRUE(WriteWholeFileA(dir.Join("settings.json"), "short"));
  EXPECT_EQ(dir.ReadFile("settings.json"), "short");  // a longer old file is not left behind
  // Counts what is left in the folder; a forgotten temporary file would make it 2.
  int entries = 0;
  for (auto& entry : fs::directory_iterator(dir.path()))
    entries += entry.exists();
  EXPECT_EQ(entries, 1);
}

TEST(WholeFiles, AWriteThatCannotHappenFailsAndKeepsTheOldFile) {
  TempDir dir;
  // Missing parent folders are not created by a write; that is up to the caller.
  EXPECT_FALSE(WriteWholeFileA(dir.Join("no/such/folder/f"), "x"));
  dir.WriteFile("folder/inside", "");
  EXPECT_FALSE(WriteWholeFileA(dir.Join("folder"), "x"));  // a folder is never replaced
  EXPECT_TRUE(dir.Exists("folder/inside"));
}

TEST(WholeFiles, AShortWriteFailsAndKeepsTheOldFile) {
  TempDir dir;
  dir.WriteFile("record.json", "old");
  // The file-size limit makes the write stop part way, as a full disk does.
  std::signal(SIGXFSZ, SIG_IGN);
  // With the signal ignored, a write past the limit returns an error instead of ending the
  // process.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  limited.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &limited);
  // 5000 bytes cannot fit under a limit of 1000. The result is kept in a variable so that limit
  // and signal are restored before a failed check has to print.
  bool written = WriteWholeFileA(dir.Join("record.json"), std::string(5000, 'n'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(written);
  EXPECT_EQ(dir.ReadFile("record.json"), "old");
  int entries = 0;
  for (auto& entry : fs::directory_iterator(dir.path()))
    entries += entry.exists();
  EXPECT_EQ(entries, 1);  // no temporary file is left behind
}

// A launcher killed during a write leaves its temporary file; a later process may have its pid.
TEST(WholeFiles, AWriteSucceedsBesideTheLeftOversOfAKilledWriter) {
  TempDir dir;
  // Occupies ten names made of this process's pid and a counter, so a writer that builds its names
  // that way must get past the ones already taken.
  for (int n = 0; n < 10; ++n)
    dir.WriteFile("EnvConfig.json.tmp" + std::to_string(getpid()) + "_" + std::to_string(n), "");
  ASSERT_TRUE(WriteWholeFileA(dir.Join("EnvConfig.json"), "new"));
  EXPECT_EQ(dir.ReadFile("EnvConfig.json"), "new");
  ASSERT_TRUE(WriteWholeFileW(tbase::UTF8ToUTF16(dir.Join("EnvConfig.json")), "newer"));
  EXPECT_EQ(dir.ReadFile("EnvConfig.json"), "newer");
}

// Only temporaries of the written file, named as its writers name them and untouched for a
// while, are removed: a fresh one may belong to a writer at work.
TEST(WholeFiles, AWriteRemovesTheStaleTemporariesOfItsFile) {
  // old sets the file's time back by an hour, kept is the expected outcome. The removable names
  // end in two numbers joined by "_" or in exactly six letters or digits. So "Ab3dE9x" is too
  // long, "12_" lacks its second number and "Ab-dE9" has a dash, and these stay however old they
  // are.
  struct Case {
    const char* name;
    bool old;
    bool kept;
  } cases[] = {
      {"Log.json.tmp4242_7", true, false}, {"Log.json.tmpAb3dE9", true, false},
      {"Log.json.tmpQq1Zz0", false, true}, {"Log.json.tmpAb3dE9x", true, true},
      {"Log.json.tmp", true, true},        {"Log.json.tmp12_", true, true},
      {"Log.json.tmpAb-dE9", true, true},  {"Other.json.tmpAb3dE9", true, true},
      {"Log.json.bak", true, true},
  };
  TempDir dir;
  auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const Case& c : cases) {
    dir.WriteFile(c.name, "left over");
    if (c.old)
      fs::last_write_time(dir.Join(c.name), an_hour_ago);
  }
  ASSERT_TRUE(WriteWholeFileA(dir.Join("Log.json"), "{}"));
  for (const Case& c : cases)
    EXPECT_EQ(dir.Exists(c.name), c.kept) << c.name;
  EXPECT_EQ(dir.ReadFile("Log.json"), "{}");
}

TEST(WholeFiles, AFolderIsNeverReadAsAFile) {
  TempDir dir;
  dir.WriteFile("TARN.exe/inside", "x");
  std::string untouched = "same";
  EXPECT_FALSE(ReadWholeFileA(dir.Join("TARN.exe"), untouched));
  EXPECT_EQ(untouched, "same");
  // A POSIX system can open a folder for reading, so a successful open alone does not prove that
  // the path is a file.
  EXPECT_FALSE(FileOpensForReading(tbase::UTF8ToUTF16(dir.Join("TARN.exe"))));
  EXPECT_TRUE(FileOpensForReading(tbase::UTF8ToUTF16(dir.Join("TARN.exe/inside"))));
}

TEST(ReadFileToBuffer, ShortReadsGiveNothing) {
  TempDir dir;
  dir.WriteFile("f", "12345");
  HANDLE file =
      CreateFileA(dir.Join("f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  uint64_t read = 0;
  auto buffer = ReadFileToBuffer(file, 5, read);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(std::string(buffer.get(), 5), "12345");
  // The file shrank after it was sized.
  file = CreateFileA(dir.Join("f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  read = 0;
  // Six bytes are asked of a five-byte file. The partial data is dropped: no buffer comes back and
  // the count stays 0.
  EXPECT_FALSE(ReadFileToBuffer(file, 6, read));
  EXPECT_EQ(read, 0u);
}

TEST(CreateFolderChain, CreatesEachLevel) {
  TempDir dir;
  ScopedWorkingDir working(dir.path());
  EXPECT_TRUE(CreateFolderChainW(L".\\update\\predownload\\1_2_3"));
  EXPECT_TRUE(fs::is_directory(dir.Join("update/predownload/1_2_3")));
  // The same chain with forward slashes and a trailing separator; existing levels count as
  // success.
  EXPECT_TRUE(CreateFolderChainA("./update/predownload/1_2_3/"));  // existing is fine
  EXPECT_FALSE(CreateFolderChainA(""));
  std::string absolute = dir.Join("abs/olute");
  EXPECT_TRUE(CreateFolderChainA(absolute));
  EXPECT_TRUE(IsFolderA(absolute));
  EXPECT_TRUE(IsFolderW(L".\\update"));
  EXPECT_FALSE(IsFolderA(".\\nothing"));
}

TEST(DeleteFolderTree, RemovesReadOnlyFilesAndNeverFollowsLinks) {
  TempDir dir;
  TempDir outside;
  outside.WriteFile("precious.txt", "keep me");
  dir.WriteFile("tree/a/b/ro.txt", "x");
  dir.WriteFile("tree/top.txt", "y");
  fs::permissions(dir.Join("tree/a/b/ro.txt"), fs::perms::owner_read);
  // The link itself has to go, but entering it would delete the file in the other folder.
  fs::create_directory_symlink(outside.path(), dir.Join("tree/a/link"));
  DeleteFolderTree(dir.Join("tree"));
  EXPECT_FALSE(dir.Exists("tree"));
  EXPECT_EQ(outside.ReadFile("precious.txt"), "keep me");
  DeleteFolderTree(dir.Join("missing"));  // nothing to do, nothing breaks
}

TEST(DriveSpace, ReportsTheFileSystemOfARelativePath) {
  TempDir dir;
  ScopedWorkingDir working(dir.path());
  uint64_t total = 0, free = 0;
  // None of these folders exists, so the figures must come from the file system that would hold
  // them. Total comes before free here, and swapped arguments would still compile.
  ASSERT_TRUE(GetDriveSpaceW(L".\\not\\yet\\made", total, free));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  uint64_t total_a = 0, free_a = 0;
  EXPECT_TRUE(GetDriveSpaceA(".", total_a, free_a));
  // Only the totals are compared, since other processes may change the free space between the two
  // calls.
  EXPECT_EQ(total_a, total);
  uint64_t untouched = 7;
  EXPECT_FALSE(GetDriveSpaceW(L"", untouched, untouched));
  EXPECT_EQ(untouched, 7u);
  std::wstring drive = GetDrivePart(L".");
  ASSERT_FALSE(drive.empty());
  // On this platform the drive part is a path starting at the root and not a drive letter.
  EXPECT_EQ(drive[0], L'/');
  EXPECT_EQ(GetDrivePart(L""), L"");
}

}  // namespace
