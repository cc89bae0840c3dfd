/*
 * Runs the publisher on small made-up game and launcher folders and compares the content root it
 * writes, byte for byte where the format matters. WriteSources lays out the inputs, OptionsFor
 * points a PublishOptions at them, and each test changes one or the other before calling Publish.
 * The patch tool is a shell script that joins the old and new file, so a patch's content shows
 * which two files were paired. The last test runs the built program and expects the same output as
 * the library call.
 */
#include "tools/publisher/publisher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

// A patch "generator" that records what it was given: the old bytes, then the new ones.
const char kConcatenatingTool[] = "#!/bin/sh\ncat \"$1\" \"$2\" > \"$3\"\n";

void WriteTool(const TempDir& dir, const std::string& name, const std::string& script) {
  dir.WriteFile(name, script);
  // The publisher starts the tool as a program of its own, so the script needs the execute bits.
  chmod(dir.Join(name).c_str(), 0755);
}

// Two game versions, a launcher folder and three patch tools.
void WriteSources(const TempDir& dir) {
  // The two versions cover each fate of a file: TARN.exe and a.bin change, same.txt stays equal,
  // and new.bin exists only in v2. In the launcher folder, notes.txt is the file that must be left
  // out.
  dir.WriteFile("v1/TARN.exe", "game-1");
  dir.WriteFile("v1/data/a.bin", "aaaa");
  dir.WriteFile("v1/data/same.txt", "same");
  dir.WriteFile("v2/TARN.exe", "game-2");
  dir.WriteFile("v2/data/a.bin", "aaab");
  dir.WriteFile("v2/data/same.txt", "same");
  dir.WriteFile("v2/data/new.bin", "new");
  dir.WriteFile("launcher/launcher.exe", "L");
  dir.WriteFile("launcher/cef/sub/x.dll", "x");
  dir.WriteFile("launcher/notes.txt", "not a launcher file");
  WriteTool(dir, "tool.sh", kConcatenatingTool);
  WriteTool(dir, "failing.sh", "#!/bin/sh\nexit 3\n");
  WriteTool(dir, "silent.sh", "#!/bin/sh\nexit 0\n");
}

PublishOptions OptionsFor(const TempDir& dir) {
  PublishOptions options;
  // WriteSources puts nothing under "root", because Publish refuses an output folder that already
  // has content.
  options.output = dir.Join("root");
  // Given newest first: the publisher ranks them itself.
  options.games = {{"10077_3_6", dir.Join("v2")}, {"10077_3_5", dir.Join("v1")}};
  options.launcher_version = "1_0_7";
  options.launcher_folder = dir.Join("launcher");
  options.patch_tool = dir.Join("tool.sh");
  return options;
}

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteSources(dir_); }
  PublishOptions Options() const { return OptionsFor(dir_); }

  TempDir dir_;
};

TEST_F(PublisherTest, WritesTheMapsFilesAndPatchesOfAContentRoot) {
  std::string error;
  ASSERT_TRUE(Publish(Options(), error)) << error;

  // Sizes and hashes describe the newest version's files: "game-2" gives size 6. The version is an
  // entry shaped like a file, with the version text in the md5 field and size 0, so a game file
  // called "version" would collide with it.
  EXPECT_EQ(dir_.ReadFile("root/version_map.txt"),
            "{\n"
            "\t\"TARN.exe\" : \n\t{\n\t\t\"md5\" : \"ade676ec477b0480361aba056aef2d7d\",\n"
            "\t\t\"size\" : 6\n\t},\n"
            "\t\"data/a.bin\" : \n\t{\n\t\t\"md5\" : \"4c189b020ceb022e0ecc42482802e2b8\",\n"
            "\t\t\"size\" : 4\n\t},\n"
            "\t\"data/new.bin\" : \n\t{\n\t\t\"md5\" : \"22af645d1859cb5ca6da0c484f1f37ea\",\n"
            "\t\t\"size\" : 3\n\t},\n"
            "\t\"data/same.txt\" : \n\t{\n\t\t\"md5\" : \"51037a4a37730f52c8732586d3aaa316\",\n"
            "\t\t\"size\" : 4\n\t},\n"
            "\t\"version\" : \n\t{\n\t\t\"md5\" : \"10077_3_6\",\n\t\t\"size\" : 0\n\t}\n"
            "}");
  // Here the files sit one level deeper, under "list", and the version is a plain string beside
  // them. A launcher file named "version" would therefore not clash with it.
  EXPECT_EQ(dir_.ReadFile("root/launcher_version_map.txt"),
            "{\n"
            "\t\"list\" : \n\t{\n"
            "\t\t\"cef/sub/x.dll\" : \n\t\t{\n"
            "\t\t\t\"md5\" : \"9dd4e461268c8034f5c8564e155c67a6\",\n\t\t\t\"size\" : 1\n\t\t},\n"
            "\t\t\"launcher.exe\" : \n\t\t{\n"
            "\t\t\t\"md5\" : \"d20caec3b48a1eef164cb4ca81ba2587\",\n\t\t\t\"size\" : 1\n\t\t}\n"
            "\t},\n"
            "\t\"version\" : \"1_0_7\"\n"
            "}");
  // The folder is named after the version being upgraded from, while "version" inside names the
  // one being upgraded to. Size and md5 belong to the patch, not to the resulting file: "game-1"
  // joined with "game-2" gives 12 bytes, and "aaaa" with "aaab" gives 8.
  EXPECT_EQ(dir_.ReadFile("root/patchs/10077_3_5/patch_list.txt"),
            "{\n"
            "\t\"list\" : \n\t{\n"
            "\t\t\"TARN.exe\" : \n\t\t{\n"
            "\t\t\t\"md5\" : \"dcddcda7a9a5e37aa839bcb9de4c1ee8\",\n\t\t\t\"size\" : 12\n\t\t},\n"
            "\t\t\"data/a.bin\" : \n\t\t{\n"
            "\t\t\t\"md5\" : \"2125ea8b81bc0ab7a16e47ca82c06735\",\n\t\t\t\"size\" : 8\n\t\t}\n"
            "\t},\n"
            "\t\"version\" : \"10077_3_6\"\n"
            "}");
  EXPECT_EQ(dir_.ReadFile("root/patchs/10077_3_5/TARN.exe.patch"), "game-1game-2");
  EXPECT_EQ(dir_.ReadFile("root/patchs/10077_3_5/data/a.bin.patch"), "aaaaaaab");
  // An unchanged file needs no patch, a file missing from the old version has nothing to be
  // patched from, and the newest version has no later one to reach.
  EXPECT_FALSE(dir_.Exists("root/patchs/10077_3_5/data/same.txt.patch"));
  EXPECT_FALSE(dir_.Exists("root/patchs/10077_3_5/data/new.bin.patch"));
  EXPECT_FALSE(dir_.Exists("root/patchs/10077_3_6"));

  // The newest version's files and the launcher's files lie at the root under their names.
  EXPECT_EQ(dir_.ReadFile("root/TARN.exe"), "game-2");
  EXPECT_EQ(dir_.ReadFile("root/data/new.bin"), "new");
  EXPECT_EQ(dir_.ReadFile("root/cef/sub/x.dll"), "x");
  EXPECT_EQ(dir_.ReadFile("root/launcher.exe"), "L");
  EXPECT_FALSE(dir_.Exists("root/notes.txt"));
}

TEST_F(PublisherTest, PatchesCarryTheOtherExtensionWhenTheGameExecutableIsUnchanged) {
  // Both versions now hold the same executable, which switches the extension for the remaining
  // patches from .patch to .qfdiff. The executable itself drops out of the patch list.
  dir_.WriteFile("v2/TARN.exe", "game-1");
  std::string error;
  ASSERT_TRUE(Publish(Options(), error)) << error;
  EXPECT_EQ(dir_.ReadFile("root/patchs/10077_3_5/data/a.bin.qfdiff"), "aaaaaaab");
  EXPECT_FALSE(dir_.Exists("root/patchs/10077_3_5/TARN.exe.patch"));
  EXPECT_FALSE(dir_.Exists("root/patchs/10077_3_5/TARN.exe.qfdiff"));
  EXPECT_EQ(dir_.ReadFile("root/patchs/10077_3_5/patch_list.txt").find("TARN.exe"),
            std::string::npos);
}

TEST_F(PublisherTest, MakesNoPatchesWithoutATool) {
  PublishOptions options = Options();
  // Two versions are still given, so only the empty tool path accounts for the absent patch
  // folder. It is a valid choice and not an error.
  options.patch_tool.clear();
  std::string error;
  ASSERT_TRUE(Publish(options, error)) << error;
  EXPECT_TRUE(dir_.Exists("root/version_map.txt"));
  EXPECT_FALSE(dir_.Exists("root/patchs"));
}

TEST_F(PublisherTest, AnEmptyLauncherFolderGivesANullList) {
  // The folder has to exist, and .keep creates it without counting as a launcher file. The list
  // then comes out as null, not as an empty object. With no games given, no version_map.txt is
  // written either.
  dir_.WriteFile("empty/.keep", "");
  PublishOptions options;
  options.output = dir_.Join("root");
  options.launcher_version = "2";
  options.launcher_folder = dir_.Join("empty");
  std::string error;
  ASSERT_TRUE(Publish(options, error)) << error;
  EXPECT_EQ(dir_.ReadFile("root/launcher_version_map.txt"),
            "{\n\t\"list\" : null,\n\t\"version\" : \"2\"\n}");
  EXPECT_FALSE(dir_.Exists("root/version_map.txt"));
}

TEST_F(PublisherTest, RefusesBadInputWithAReason) {
  struct Case {
    const char* name;
    // The lambdas below capture nothing, so they convert to this plain function pointer. Each may
    // alter the options, the source files or both before the run.
    void (*change)(PublishOptions&, TempDir&);
    const char* reason;
  };
  // OptionsFor puts 10077_3_6 at games[0] and 10077_3_5 at games[1]. Renaming the first to
  // 10077_3_5 therefore makes a duplicate, and changes to files under v2 affect the newest
  // version. Each reason is only a fragment that the error text must contain.
  const Case cases[] = {
      {"version with dots", [](PublishOptions& o, TempDir&) { o.games[0].version = "10077.3.6"; },
       "three numbers"},
      {"version with a sign",
       [](PublishOptions& o, TempDir&) { o.games[0].version = "10077_-3_6"; }, "three numbers"},
      {"version with a path", [](PublishOptions& o, TempDir&) { o.games[0].version = "../1_2_3"; },
       "three numbers"},
      {"two folders of one version",
       [](PublishOptions& o, TempDir&) { o.games[0].version = "10077_3_5"; }, "same version"},
      {"missing game folder",
       [](PublishOptions& o, TempDir& d) { o.games[0].folder = d.Join("none"); }, "not a folder"},
      {"output not empty", [](PublishOptions&, TempDir& d) { d.WriteFile("root/old.txt", "x"); },
       "empty folder"},
      {"failing patch tool",
       [](PublishOptions& o, TempDir& d) { o.patch_tool = d.Join("failing.sh"); }, "exit code 3"},
      {"patch tool that writes nothing",
       [](PublishOptions& o, TempDir& d) { o.patch_tool = d.Join("silent.sh"); }, "no patch"},
      {"missing patch tool",
       [](PublishOptions& o, TempDir& d) { o.patch_tool = d.Join("none.sh"); }, "cannot start"},
      {"a file named like the version entry",
       [](PublishOptions&, TempDir& d) { d.WriteFile("v2/version", "v"); }, "\"version\""},
      {"a backslash in a name",
       [](PublishOptions&, TempDir& d) { d.WriteFile("v2/a\\b.bin", "v"); }, "a\\b.bin"},
      {"launcher and game disagree on a file",
       [](PublishOptions&, TempDir& d) { d.WriteFile("v2/launcher.exe", "other"); },
       "launcher.exe"},
      {"bad launcher version", [](PublishOptions& o, TempDir&) { o.launcher_version = "1 0"; },
       "launcher version"},
      {"nothing to publish",
       [](PublishOptions& o, TempDir&) {
         // Both halves have to go, since a launcher alone is enough to publish.
         o.games.clear();
         o.launcher_version.clear();
         o.launcher_folder.clear();
       },
       "nothing to publish"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case gets its own folder, as some of them damage the sources or leave partial output
    // that would make the next case fail for another reason.
    TempDir dir;
    WriteSources(dir);
    PublishOptions options = OptionsFor(dir);
    test.change(options, dir);
    std::string error;
    EXPECT_FALSE(Publish(options, error));
    EXPECT_NE(error.find(test.reason), std::string::npos) << error;
    // A failed run leaves no content root that could pass for a published one.
    EXPECT_FALSE(dir.Exists("root/version_map.txt"));
    EXPECT_FALSE(dir.Exists("root/launcher_version_map.txt"));
  }
}

// The first word is both the program to start and the head of its argument list. The result is the
// child's exit code.
int RunProgram(const std::vector<std::string>& words) {
  return StartChild(words[0], words).Wait();
}

TEST_F(PublisherTest, TheProgramPublishesAndReportsFailureByItsExitCode) {
  const std::string program = PUBLISHER_PROGRAM;
  // --game and --launcher each take two values, a version and then its folder, and --game may be
  // repeated.
  std::vector<std::string> words = {
      program,         "--output",          dir_.Join("root"), "--game",
      "10077_3_6",     dir_.Join("v2"),     "--game",          "10077_3_5",
      dir_.Join("v1"), "--launcher",        "1_0_7",           dir_.Join("launcher"),
      "--patch-tool",  dir_.Join("tool.sh")};
  ASSERT_EQ(RunProgram(words), 0);
  // The library run needs another output folder because the program has just filled the first.
  // Both read the same sources, so the files must match.
  TempDir library_output;
  PublishOptions options = Options();
  options.output = library_output.Join("root");
  std::string error;
  ASSERT_TRUE(Publish(options, error)) << error;
  for (const char* name : {"version_map.txt", "launcher_version_map.txt",
                           "patchs/10077_3_5/patch_list.txt", "patchs/10077_3_5/TARN.exe.patch"})
    EXPECT_EQ(dir_.ReadFile(std::string("root/") + name),
              library_output.ReadFile(std::string("root/") + name))
        << name;

  EXPECT_EQ(RunProgram(words), 1);  // the output is no longer empty
  // Exit code 2 stands for an unusable command line: first a --game without its folder, then an
  // unknown option. A refused publish gives 1 instead.
  EXPECT_EQ(RunProgram({program, "--game", "1_2_3"}), 2);
  EXPECT_EQ(RunProgram({program, "--output", dir_.Join("other"), "--unknown", "x"}), 2);
}

}  // namespace
