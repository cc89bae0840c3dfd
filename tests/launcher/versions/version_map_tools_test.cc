/*
 * Runs the map makers in a temporary folder and reads back the JSON they write. They are given
 * just a version and find their input and output relative to the working directory, so each test
 * has to switch to its folder before the call.
 */
#include "launcher/versions/version_map_tools.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/files/json_util.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(MakeLauncherVersionMap, ListsTheFixedFilesAndTheCefTree) {
  TempDir dir;
  // Declared after the folder and so destroyed before it: the process leaves the folder before it
  // is removed.
  ScopedWorkingDir working(dir.path());
  // Each file contains its own name, so launcher.exe has 12 bytes and a digest that can be stated
  // below.
  for (const char* name : {"launcher.exe", "resources.zip", "SourceHanSansCNRegular.ttf",
                           "SourceHanSansCNBold.ttf", "LomaN.ttf", "cef/x.dll", "cef/a/b/c.pak"})
    dir.WriteFile(name, name);
  dir.WriteFile("other.txt", "not listed");
  MakeLauncherVersionMap(L"1_0_7");
  std::string first = dir.ReadFile("launcher_version_map.txt");
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(ParseJson(first, root, errors));
  EXPECT_EQ(root["version"].asString(), "1_0_7");
  // Member names come sorted by byte value, capitals before small letters, whatever order the
  // files were found in.
  EXPECT_EQ(root["list"].getMemberNames(),
            (std::vector<std::string>{"LomaN.ttf", "SourceHanSansCNBold.ttf",
                                      "SourceHanSansCNRegular.ttf", "cef/a/b/c.pak", "cef/x.dll",
                                      "launcher.exe", "resources.zip"}));
  EXPECT_EQ(root["list"]["launcher.exe"]["md5"].asString(), "39db93b013b5e8e68e41787a02d3d2d1");
  EXPECT_EQ(root["list"]["launcher.exe"]["size"].asInt(), 12);
  // The brace and the newline take positions 0 and 1, so the tab is at 2.
  EXPECT_EQ(first.find("\t\"list\""), 2u);  // tab indented, "list" before "version"
  MakeLauncherVersionMap(L"1_0_7");
  EXPECT_EQ(dir.ReadFile("launcher_version_map.txt"), first);  // the same bytes again
}

TEST(MakeLauncherVersionMap, ALinkToAFolderHasNoEntryAndALinkToAFileHasItsTarget) {
  TempDir dir;
  ScopedWorkingDir working(dir.path());
  dir.WriteFile("cef/a/x.dll", "x");
  // Following this link would list x.dll a second time under cef/linked.
  std::filesystem::create_directory_symlink(dir.Join("cef/a"), dir.Join("cef/linked"));
  std::filesystem::create_symlink(dir.Join("cef/a/x.dll"), dir.Join("cef/alias.dll"));
  // None of the fixed files exist here; they are left out and the map is still written.
  MakeLauncherVersionMap(L"1");
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(ParseJson(dir.ReadFile("launcher_version_map.txt"), root, errors));
  EXPECT_EQ(root["list"].getMemberNames(),
            (std::vector<std::string>{"cef/a/x.dll", "cef/alias.dll"}));
  // The linked file is listed under its own name with the digest and size of what it points to.
  EXPECT_EQ(root["list"]["cef/alias.dll"], root["list"]["cef/a/x.dll"]);
  EXPECT_EQ(root["list"]["cef/alias.dll"]["size"].asInt(), 1);
}

TEST(MakeDependenceVersionMap, WithoutAFolderTheListIsNull) {
  TempDir dir;
  ScopedWorkingDir working(dir.path());
  // The list is written as null, not as an empty object, so a reader has to accept both.
  MakeDependenceVersionMap(L"2");
  EXPECT_EQ(dir.ReadFile("dependence_version_map.txt"),
            "{\n\t\"list\" : null,\n\t\"version\" : \"2\"\n}");
  // An empty version is replaced by 1.0.0, and the second call overwrites the file of the first.
  MakeDependenceVersionMap(L"");
  EXPECT_NE(dir.ReadFile("dependence_version_map.txt").find("\"1.0.0\""), std::string::npos);
}

}  // namespace
