/*
 * Runs the Win32 file calls against real files, covering paths, large offsets, creation modes,
 * folders, links, attributes, moves and volumes. Each test that needs files works in its own
 * TempDir and often checks the outcome through that helper or std::filesystem rather than through
 * the API under test. The last error is read directly after the call that failed, because a later
 * call may overwrite it.
 */
#include "platform/win32/file_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "platform/win32/atomic_file.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every slash is replaced, the leading one too, so /tmp/a becomes \tmp\a.
std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/')
      c = '\\';
  }
  return path;
}

TEST(FileApi, BackslashPathsReachTheFileSystem) {
  TempDir dir;
  std::string path = Backslashed(dir.Join("a.bin"));
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "hello", 5, &written, nullptr));
  EXPECT_EQ(written, 5u);
  CloseHandle(file);
  EXPECT_EQ(dir.ReadFile("a.bin"), "hello");
}

TEST(FileApi, ReadsAndSeeksBeyondFourGibibytes) {
  TempDir dir;
  std::string path = dir.Join("sparse.bin");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER offset;
  // 5 GiB does not fit in 32 bits; an offset cut to 32 bits would land at 1 GiB, and the size
  // check below would show it. Seeking past the end means only one byte is written.
  offset.QuadPart = (5LL << 30);
  ASSERT_TRUE(SetFilePointerEx(file, offset, nullptr, FILE_BEGIN));
  ASSERT_TRUE(WriteFile(file, "z", 1, nullptr, nullptr));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, (5LL << 30) + 1);
  // The write left the position after the byte, so it has to go back before the read.
  ASSERT_TRUE(SetFilePointerEx(file, offset, nullptr, FILE_BEGIN));
  char byte = 0;
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, &byte, 1, &read, nullptr));
  EXPECT_EQ(read, 1u);
  EXPECT_EQ(byte, 'z');
  ASSERT_TRUE(ReadFile(file, &byte, 1, &read, nullptr));
  EXPECT_EQ(read, 0u);  // the end is a successful read of nothing
  CloseHandle(file);
}

TEST(FileApi, CreateDispositions) {
  TempDir dir;
  std::string path = dir.Join("f");
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Creates the file that the next call must find in its way: CREATE_NEW succeeds once and then
  // fails.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(CreateFileA(dir.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);  // a folder is not a file
}

// Windows refuses to open a folder as a file; readers rely on that to tell a folder from an
// empty file.
TEST(FileApi, AFolderNeverOpensAsAFile) {
  TempDir dir;
  dir.WriteFile("sub/inside", "x");
  std::string folder = Backslashed(dir.Join("sub"));
  // Starts as a non-null junk value, so the null seen afterwards proves that fopen_s cleared it.
  FILE* file = reinterpret_cast<FILE*>(1);
  EXPECT_NE(fopen_s(&file, folder.c_str(), "rb"), 0);
  EXPECT_EQ(file, nullptr);
  std::wstring wide(folder.begin(), folder.end());
  EXPECT_EQ(_wfopen(wide.c_str(), L"rb"), nullptr);
  // A link to a folder is a folder to open too.
  fs::create_directory_symlink(dir.Join("sub"), dir.Join("link"));
  EXPECT_NE(fopen_s(&file, dir.Join("link").c_str(), "rb"), 0);
  // A file inside the same folder does open, so the refusals above are not caused by the path.
  ASSERT_EQ(fopen_s(&file, dir.Join("sub/inside").c_str(), "rb"), 0);
  std::fclose(file);

  // A folder as the source of a copy fails before the target is touched.
  dir.WriteFile("target", "keep");
  // FALSE permits overwriting, so the existing target cannot be the reason for the failure.
  EXPECT_FALSE(CopyFileA(folder.c_str(), dir.Join("target").c_str(), FALSE));
  EXPECT_EQ(dir.ReadFile("target"), "keep");
}

TEST(FileApi, TemporarySiblingsAreFreshFilesWithUnpredictableNames) {
  TempDir dir;
  std::string path = dir.Join("settings.json");
  std::wstring wide_path(path.begin(), path.end());
  std::wstring first, second;
  HANDLE a = CreateTemporarySiblingW(wide_path.c_str(), first);
  // Asked for while the first file exists and is still open, with the same base path.
  HANDLE b = CreateTemporarySiblingW(wide_path.c_str(), second);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  EXPECT_NE(first, second);
  for (const std::wstring& name : {first, second}) {
    // The ten extra characters are .tmp and six that vary, so settings.json gives
    // settings.json.tmp and six more.
    ASSERT_EQ(name.size(), wide_path.size() + 10);
    EXPECT_EQ(name.substr(0, wide_path.size() + 4), wide_path + L".tmp");
  }
  EXPECT_TRUE(WriteFile(a, "x", 1, nullptr, nullptr));
  CloseHandle(a);
  CloseHandle(b);
}

// The platform's own files share the naming, so their left-overs go the same way.
TEST(FileApi, AtomicReplacementRemovesStaleTemporaries) {
  TempDir dir;
  // The name follows the pattern of the temporaries: the target's name, .tmp and six characters.
  dir.WriteFile("registry.json.tmpAAAAAA", "left over");
  // Set an hour back to make it stale; the test says nothing about a younger one.
  fs::last_write_time(dir.Join("registry.json.tmpAAAAAA"),
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_TRUE(ReplaceFileAtomically(dir.Join("registry.json"), "{}"));
  EXPECT_FALSE(dir.Exists("registry.json.tmpAAAAAA"));
  EXPECT_EQ(dir.ReadFile("registry.json"), "{}");
}

TEST(FileApi, FindListsEntriesAndReportsLinksAsFiles) {
  TempDir dir;
  dir.WriteFile("file.txt", "x");
  fs::create_directory(dir.Join("sub"));
  fs::create_directory_symlink(dir.Join("sub"), dir.Join("link"));
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(Backslashed(dir.Join("*")).c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::set<std::string> names;
  DWORD link_attributes = 0;
  // FindFirstFileA has already filled in the first entry, so the body runs before the next one is
  // fetched.
  do {
    names.insert(data.cFileName);
    if (std::string(data.cFileName) == "link")
      link_attributes = data.dwFileAttributes;
  } while (FindNextFileA(find, &data));
  // Tells the end of the list from a real failure, and must be read before FindClose can change
  // it.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(find);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "file.txt", "sub", "link"}));
  // Without the directory flag, a caller that descends by that flag does not walk through the
  // link.
  EXPECT_EQ(link_attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(link_attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(FindFirstFileA(dir.Join("missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST(FileApi, ReadOnlyFilesRefuseDeletionUntilCleared) {
  TempDir dir;
  dir.WriteFile("ro", "x");
  std::string path = dir.Join("ro");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // A POSIX unlink depends on the folder's permissions, not the file's, so the refusal has to come
  // from the API's own check.
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Setting NORMAL takes the read-only flag away again.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileApi, MoveReplacesOnlyWhenAsked) {
  TempDir dir;
  dir.WriteFile("a", "new");
  dir.WriteFile("b", "old");
  // A plain POSIX rename would silently replace the target. After this refusal the source must
  // still exist for the second move.
  EXPECT_FALSE(MoveFileExA(dir.Join("a").c_str(), dir.Join("b").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileExA(dir.Join("a").c_str(), dir.Join("b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(dir.ReadFile("b"), "new");
  EXPECT_FALSE(dir.Exists("a"));
}

TEST(FileApi, FullPathResolvesDotsAgainstTheWorkingFolder) {
  TempDir dir;
  // Declared after `dir`, so it is destroyed first, while the folder object still exists.
  ScopedWorkingDir working(dir.path());
  char buffer[4096];
  // The temporary path may run through a link, while the working folder is reported resolved; the
  // canonical form makes the two comparable.
  std::string real = fs::canonical(dir.path()).string();
  // The dot vanishes and a\.. cancels out without a having to exist, which leaves b/c.txt.
  DWORD length = GetFullPathNameA(".\\a\\..\\b\\c.txt", sizeof(buffer), buffer, nullptr);
  EXPECT_EQ(std::string(buffer, length), real + "/b/c.txt");
  // The size needed counts a slash, the x and the terminator, hence 3. On success the return value
  // leaves the terminator out.
  EXPECT_EQ(GetFullPathNameA("x", 2, buffer, nullptr), real.size() + 3);  // size needed
}

TEST(FileApi, VolumeAndFreeSpaceOfAMissingPathComeFromItsNearestFolder) {
  TempDir dir;
  // Three levels that do not exist, so the calls have to climb to the temporary folder for an
  // answer.
  std::wstring missing = std::wstring(dir.path().begin(), dir.path().end()) + L"/no/such/folder";
  wchar_t volume[4096];
  ASSERT_TRUE(GetVolumePathNameW(missing.c_str(), volume, 4096));
  EXPECT_EQ(volume[0], L'/');
  EXPECT_EQ(std::wstring(volume).back(), L'/');
  ULARGE_INTEGER free_bytes, total;
  ASSERT_TRUE(GetDiskFreeSpaceExW(missing.c_str(), &free_bytes, &total, nullptr));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(free_bytes.QuadPart, total.QuadPart);
}

TEST(FileApi, ModuleFileNameIsTheExecutable) {
  wchar_t buffer[4096];
  DWORD length = GetModuleFileNameW(nullptr, buffer, 4096);
  ASSERT_GT(length, 0u);
  std::wstring path(buffer, length);
  // Tied to the name of the test executable; renaming that target means changing this text.
  EXPECT_NE(path.find(L"platform_win32_tests"), std::wstring::npos);
  HMODULE module = nullptr;
  // The address of a function linked into the program finds its module, whose path must be as long
  // as the one for null.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                 reinterpret_cast<LPCWSTR>(&GetLastError), &module));
  EXPECT_EQ(GetModuleFileNameW(module, buffer, 4096), length);
  // Five places hold four characters and the terminator, and the return value counts the four.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 5), 4u);  // cut to the buffer
}

}  // namespace
