// Applying updates: a game check that downloads, applies and starts the game; interrupted and
// failing applies; the launcher's own update and its restart box.

#include <sys/stat.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/state.h"
#include "tests/launcher/update/update_flow_fixture.h"
#include "tests/support/case_name.h"
#include "tools/patch_generator/patch_generator.h"

namespace {

// Records its words beside itself; started as the game, it proves the file went in as a program.
// The record appears by rename, so a test that sees it sees all of it.
const std::string kRecordingGame =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
    "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";

// Builds a patch in two steps, first the payload that turns one content into the other, then the
// container around it. A failed step marks the test as failed but does not end it, because the
// function has to return a value.
std::string Patch(const std::string& from, const std::string& to) {
  std::string payload, container, error;
  EXPECT_TRUE(MakePatchPayload(from, to, payload, error)) << error;
  EXPECT_TRUE(MakePatchContainer(payload, container, error)) << error;
  return container;
}

// Gives the permission bits alone, without the file type, or -1 when the file cannot be read,
// which matches no expected mode.
int ModeOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return -1;
  return static_cast<int>(info.st_mode & 0777);
}

// Adds patches and file modes to the update fixture. Tests lay out an installed state and serve a
// remote one, then start the worker and a check, and finally tick the flow until it reaches a
// state.
class ApplyFlowTest : public UpdateFlowTest {
 protected:
  // Serves the patch of every named file from the installed version's files to the new ones.
  void ServePatches(const std::string& from_version,
                    const FileSet& installed,
                    const FileSet& remote,
                    const std::vector<std::string>& names,
                    const std::string& extension) {
    FileSet patches;
    // A name must exist in both file sets; at() throws otherwise.
    for (const std::string& name : names)
      patches[name] = Patch(installed.at(name), remote.at(name));
    std::string folder = "patchs/" + from_version + "/";
    // The patch list has the form of a version map, but describes the patch files instead of the
    // files they build. For the .patch extension a small TARN.exe.patch is served too, without a
    // row in the list.
    Serve(folder + "patch_list.txt", MapText("1_0_1", patches));
    for (const auto& [name, patch] : patches)
      Serve(folder + name + extension, patch);
    if (extension == ".patch")
      Serve(folder + "TARN.exe.patch", "probe");
  }

  std::string GameFile(const std::string& name) const { return temp->ReadFile("game/" + name); }
  int GameMode(const std::string& name) const { return ModeOf(temp->Join("game/" + name)); }
};

// level0 begins with 5000 bytes that the new version shares, so a patch has something to reuse;
// same.txt is equal in both versions.
const FileSet kInstalled = {{"TARN.exe", "#!/bin/sh\nexit 0\n"},
                            {"TARN_Data/level0", std::string(5000, 'a') + "old level"},
                            {"same.txt", "unchanged"}};

FileSet RemoteGame() {
  FileSet remote = kInstalled;
  remote["TARN.exe"] = kRecordingGame;
  remote["TARN_Data/level0"] = std::string(5000, 'a') + "new level, longer";
  // The literal is split after \x7f because E is a hexadecimal digit and would otherwise be read
  // as part of the escape. Together the pieces form the ELF signature, which marks the file as a
  // program by content.
  remote["TARN_Data/Plugins/lib.so"] = std::string(
                                           "\x7f"
                                           "ELF") +
                                       "binary";
  remote["tools/run.sh"] = "#!/bin/sh\n";
  remote["notes.txt"] = "plain text";
  return remote;
}

}  // namespace

// One way of fetching a changed file. Option 0 downloads it whole; 1 and 2 use patches with the
// given extension.
struct GameUpdateCase {
  // Lets GoogleTest print the case by its name instead of its raw bytes.
  friend void PrintTo(const GameUpdateCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  int patch_option;
  std::string extension;
};

class GameUpdateTest : public ApplyFlowTest, public testing::WithParamInterface<GameUpdateCase> {};

// The whole path of a game update. Whichever way level0 arrives, the end must be the same: new
// contents, the new map in place of the old one, an empty staging area and a running game.
TEST_P(GameUpdateTest, GameUpdateByFilesAndPatchesPromotesTheMapAndStartsTheGame) {
  const GameUpdateCase& test = GetParam();
  const FileSet remote = RemoteGame();
  InstallGame("1_0_0", kInstalled);
  ServeGame("1_0_1", remote);
  LauncherData::GetInstance().patch_option = test.patch_option;
  // Only level0 gets a listed patch. TARN.exe changes as well and must still end up with its new
  // content.
  if (test.patch_option > 0)
    ServePatches("1_0_0", kInstalled, remote, {"TARN_Data/level0"}, test.extension);
  LauncherData::GetInstance().download_record.firstInstall = false;
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  // The game is a separate process, so its record can appear after the state has been reached.
  ASSERT_TRUE(flow->TickUntil([this] { return Exists("game/args.txt"); }));
  flow->Settle();

  EXPECT_TRUE(flow->Boxes().empty());
  for (const auto& [name, content] : remote)
    EXPECT_EQ(GameFile(name), content) << name;
  // The map is fetched under a temporary name and takes the final one only after the files are
  // applied. The apply list, which serves to resume, is gone by then.
  EXPECT_EQ(GameFile("version_map.txt"), MapText("1_0_1", remote));
  EXPECT_FALSE(Exists("game/tmp_version_map.txt"));
  EXPECT_FALSE(UpdateFileExists("apply_list.txt"));
  EXPECT_FALSE(UpdateFileExists("TARN_Data/level0" + test.extension));
  EXPECT_FALSE(UpdateFileExists("TARN_Data/level0"));
  // With patches the whole file must not be requested even once.
  EXPECT_EQ(RequestCount("/TARN_Data/level0"), test.patch_option > 0 ? 0u : 1u);
  EXPECT_EQ(LauncherData::GetInstance().game_version, "1_0_1");
  // Programs and scripts by name or by their first bytes; everything else plain.
  EXPECT_EQ(GameMode("TARN.exe"), 0755);
  EXPECT_EQ(GameMode("TARN_Data/Plugins/lib.so"), 0755);
  EXPECT_EQ(GameMode("tools/run.sh"), 0755);
  EXPECT_EQ(GameMode("notes.txt"), 0644);
  EXPECT_EQ(GameMode("TARN_Data/level0"), 0644);
  // Progress after each applied name, ending full; the game gets the digest of its map.
  std::vector<WindowMessage> progress = flow->Messages(kMsgCheckProgress);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().lparam, 100);
  // The script prints a line for each argument, so this also shows that the digest is the only
  // one.
  EXPECT_EQ(GameFile("args.txt"), Md5OfText(MapText("1_0_1", remote)) + "\n");
  EXPECT_EQ(flow->Messages(kMsgHideToTray).size(), 1u);
}

// CaseWhat takes the test names from the what field, so these must be unique and limited to
// characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Cases,
                         GameUpdateTest,
                         testing::Values(GameUpdateCase{"InMemoryPatches", 1, ".qfdiff"},
                                         GameUpdateCase{"StreamedPatches", 2, ".patch"},
                                         GameUpdateCase{"WholeFiles", 0, ""}),
                         CaseWhat());

// A run that stopped after level0 was moved, either with or without the move noted in the apply
// list.
struct InterruptedApplyCase {
  friend void PrintTo(const InterruptedApplyCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool listed;  // the apply list names the file already moved into place
};

class InterruptedApplyTest : public ApplyFlowTest,
                             public testing::WithParamInterface<InterruptedApplyCase> {};

TEST_P(InterruptedApplyTest, InterruptedApplyResumesWithoutRedoingWhatIsInPlace) {
  const InterruptedApplyCase& test = GetParam();
  const FileSet remote = RemoteGame();
  InstallGame("1_0_0", kInstalled);
  ServeGame("1_0_1", remote);
  ServePatches("1_0_0", kInstalled, remote, {"TARN_Data/level0"}, ".patch");
  // The first run got as far as the patched level: the new file is in the game folder.
  WriteGameFile("TARN_Data/level0", remote.at("TARN_Data/level0"));
  // The leftover temporary map shows that an update to this version was under way, while the
  // installed map still names the old one.
  WriteGameFile("tmp_version_map.txt", MapText("1_0_1", remote));
  if (test.listed) {
    WriteLauncherFile("update/apply_list.txt",
                      "{\"version\": \"1_0_1\", \"fileList\": [\"TARN_Data/level0\"]}");
  }
  StartWorker();
  LauncherData::GetInstance().StartGameCheck(false, true);
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->Settle();

  EXPECT_TRUE(flow->Boxes().empty());
  // Both cases must end with the right contents, even where the record is missing and level0 is
  // already the new file.
  for (const auto& [name, content] : remote)
    EXPECT_EQ(GameFile(name), content) << name;
  EXPECT_EQ(GameFile("version_map.txt"), MapText("1_0_1", remote));
  EXPECT_FALSE(UpdateFileExists("apply_list.txt"));
  // The record saves the download: a listed file is not fetched again, whereas an unlisted one has
  // its patch requested once more.
  EXPECT_EQ(RequestCount("/patchs/1_0_0/TARN_Data/level0.patch"), test.listed ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         InterruptedApplyTest,
                         testing::Values(InterruptedApplyCase{"Recorded", true},
                                         InterruptedApplyCase{"MovedKilledBeforeTheRecord", false}),
                         CaseWhat());

// The entry is the text expected in the failure box: the file name with an error number in
// brackets, blanks included.
struct FailedDigestCase {
  friend void PrintTo(const FailedDigestCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  int patch_option;
  std::wstring entry;
};

class FailedDigestTest : public ApplyFlowTest,
                         public testing::WithParamInterface<FailedDigestCase> {};

TEST_P(FailedDigestTest, PatchThatFailsItsDigestFailsCleanlyWithItsCode) {
  const FailedDigestCase& test = GetParam();
  FileSet remote = RemoteGame();
  InstallGame("1_0_0", kInstalled);
  ServeGame("1_0_1", remote);
  LauncherData::GetInstance().patch_option = test.patch_option;
  // A well-formed patch that builds something else than the map names.
  FileSet wrong = remote;
  wrong["TARN_Data/level0"] = "not the new level";
  // The map was already served from the true remote files. The patch therefore applies without
  // trouble, and only the digest of its result disagrees with the map.
  ServePatches("1_0_0", kInstalled, wrong, {"TARN_Data/level0"}, ".patch");
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateException));
  flow->Settle();

  std::vector<ShownBox> boxes = flow->Boxes();
  // However many files were applied, the failure is reported in a single box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].detail_text.find(L"Apply Failed(" + test.entry + L")"), std::wstring::npos)
      << boxes[0].detail_text;
  // The installed file and the map stay; the other files are applied and recorded.
  EXPECT_EQ(GameFile("TARN_Data/level0"), kInstalled.at("TARN_Data/level0"));
  // The old map remains because the update is incomplete, and the temporary one is kept beside it.
  EXPECT_EQ(GameFile("version_map.txt"), MapText("1_0_0", kInstalled));
  EXPECT_TRUE(Exists("game/tmp_version_map.txt"));
  EXPECT_EQ(GameFile("notes.txt"), "plain text");
  std::string list = UpdateFile("apply_list.txt");
  EXPECT_NE(list.find("notes.txt"), std::string::npos);
  // A failed file must not be recorded as applied, or a later run would take it as done and skip
  // it.
  EXPECT_EQ(list.find("level0"), std::string::npos);
  // The game must not start on a half-updated folder.
  EXPECT_FALSE(Exists("game/args.txt"));
}

// The streamed applier's error word stays 0 for a digest failure; the in-memory one has none.
INSTANTIATE_TEST_SUITE_P(Cases,
                         FailedDigestTest,
                         testing::Values(FailedDigestCase{"Streamed", 2, L" TARN_Data/level0(0) "},
                                         FailedDigestCase{"InMemory", 1,
                                                          L" TARN_Data/level0(10000) "}),
                         CaseWhat());

// Starts from a folder without an installed version. Two files in the launcher's save folder are
// handed to the game: they are moved, so the launcher's copies are gone afterwards.
TEST_F(ApplyFlowTest, GameStartMovesTheHandOverFilesOnce) {
  FileSet game = {{"TARN.exe", kRecordingGame}};
  ServeGame("1_0_1", game);
  WriteLauncherFile("save/gid.txt", "player gid");
  WriteLauncherFile("save/TransToGame", "{\"k\": 1}");
  // An older copy on the game's side must be overwritten, not kept.
  WriteGameFile("save/gid.txt", "stale gid");
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  ASSERT_TRUE(flow->TickUntil([this] { return Exists("game/args.txt"); }));
  flow->Settle();

  EXPECT_EQ(GameFile("save/gid.txt"), "player gid");
  EXPECT_EQ(GameFile("save/TransToGame"), "{\"k\": 1}");
  EXPECT_FALSE(Exists("launcher/save/gid.txt"));
  EXPECT_FALSE(Exists("launcher/save/TransToGame"));
  EXPECT_FALSE(LauncherData::GetInstance().download_record.firstInstall);
  EXPECT_EQ(GameFile("args.txt"), Md5OfText(GameFile("version_map.txt")) + "\n");
}

// The forced switch and the id expected for the box's second button. It is empty when forced,
// since the player then gets no way to cancel.
struct LauncherUpdateCase {
  friend void PrintTo(const LauncherUpdateCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool forced;
  std::wstring no_id;
};

class LauncherUpdateTest : public ApplyFlowTest,
                           public testing::WithParamInterface<LauncherUpdateCase> {};

// Files in use cannot be replaced under the running launcher, so they wait in the update folder
// while the rest goes straight in. The restart is offered in one box, and the outcome depends on
// whether the update is forced.
TEST_P(LauncherUpdateTest, LauncherUpdateDefersWhatIsInUseAndOffersTheRestartOnce) {
  const LauncherUpdateCase& test = GetParam();
  // A restart uninstalls the launcher's fonts first: only those of this test's folders.
  setenv("XDG_DATA_HOME", temp->Join("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", temp->Join("config").c_str(), 1);
  FileSet local = {{"launcher.exe", "launcher build 1"}, {"readme.txt", "old readme"}};
  for (const auto& [name, content] : local)
    WriteLauncherFile(name, content);
  WriteLauncherFile("launcher_version_map.txt", MapText("1.0.0", local));
  // The set covers each route: the launcher's own program, two plain files replaced at once, a
  // browser file and a font that are deferred by list.
  FileSet remote = {{"launcher.exe", "launcher build 2"},
                    {"readme.txt", "new readme"},
                    {"cef/libcef.so", "browser runtime"},
                    {"LomaN.ttf", "font"},
                    {"resources.zip", "resources 2"}};
  ServeLauncher("1.0.1", remote);
  DirectoryAnswer answer;
  // Any value of the switch forces; left out, the player may cancel.
  if (test.forced)
    answer.force_update_launcher = "true";
  mirror_a->SetDirectoryAnswer(answer);
  // Both cases get the same answer, so any difference in the outcome comes from the switch.
  flow->ScriptAnswers({0});
  StartWorker();
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->Settle();

  LauncherData& data = LauncherData::GetInstance();
  EXPECT_EQ(temp->ReadFile("launcher/readme.txt"), "new readme");
  EXPECT_EQ(temp->ReadFile("launcher/resources.zip"), "resources 2");
  // The old program stays in place, and its successor waits in the update folder with its execute
  // permission already set.
  EXPECT_EQ(temp->ReadFile("launcher/launcher.exe"), "launcher build 1");
  EXPECT_EQ(UpdateFile("launcher.exe"), "launcher build 2");
  EXPECT_EQ(ModeOf(temp->Join("launcher/update/launcher.exe")), 0755);
  EXPECT_FALSE(Exists("launcher/cef/libcef.so"));
  EXPECT_FALSE(Exists("launcher/LomaN.ttf"));
  // Names are relative to the launcher folder, in the array form the deferred browser pass reads.
  // Fonts have a list of their own.
  EXPECT_EQ(UpdateFile("cef_update.txt"), "[\n\t\"cef/libcef.so\"\n]");
  EXPECT_EQ(UpdateFile("font_update.txt"), "[\n\t\"LomaN.ttf\"\n]");
  // The map and version advance although some files are still waiting, so the lists and the staged
  // program are what remains of the update.
  EXPECT_EQ(temp->ReadFile("launcher/launcher_version_map.txt"), MapText("1.0.1", remote));
  EXPECT_EQ(data.launcher_version, "1.0.1");

  std::vector<ShownBox> boxes = flow->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title_id, L"STRING_UPDATE_NOTICE");
  EXPECT_EQ(boxes[0].content_id, L"STRING_UPDATE_LAUNCHER");
  EXPECT_EQ(boxes[0].no_id, test.no_id);
  EXPECT_EQ(flow->Messages(kMsgShowMainWindow).size(), 1u);
  // Forced, any answer restarts: the replacement copy is started and the exit will not start
  // another. Cancelled: the launcher runs on and the box stays away on the next entries.
  EXPECT_EQ(Exists("launcher/launcher_temp.exe"), test.forced);
  // After a cancel both flags stay set, so the work left over is still known to the running
  // launcher. A forced restart has already taken it on and clears them.
  EXPECT_EQ(data.launcher_replace_pending, !test.forced);
  EXPECT_EQ(data.deferred_files_pending, !test.forced);
  if (test.forced)
    return;
  // A game check that finds nothing to do enters the idle state again, without the box.
  InstallGame("1_0_1", {{"g.txt", "g"}});
  ServeGame("1_0_1", {{"g.txt", "g"}});
  data.StartGameCheck(false, true);
  // The state is still kStateEnterGame from the launcher check, so waiting for it alone could
  // succeed before the game check has run.
  flow->Settle();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->Settle();
  // The list holds every box since the start, so one means that the second entry added none.
  EXPECT_EQ(flow->Boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         LauncherUpdateTest,
                         testing::Values(LauncherUpdateCase{"Cancellable", false, L"STRING_CANCEL"},
                                         LauncherUpdateCase{"Forced", true, L""}),
                         CaseWhat());

// One bad file stops the launcher's update from being completed, but does not lead to the
// exception state or a box as a failed game update does: the flow still reaches the idle state.
TEST_F(ApplyFlowTest, LauncherFileThatFailsLeavesMapListsAndPatchesAlone) {
  FileSet local = {
      {"launcher.exe", "launcher build 1"}, {"a.txt", "old a"}, {"cef/libcef.so", "old runtime"}};
  for (const auto& [name, content] : local)
    WriteLauncherFile(name, content);
  WriteLauncherFile("launcher_version_map.txt", MapText("1.0.0", local));
  // The program is the same in both versions, so no replacement of the launcher itself is
  // involved; only a.txt and the browser file differ.
  FileSet remote = {
      {"launcher.exe", "launcher build 1"}, {"a.txt", "new a"}, {"cef/libcef.so", "new runtime"}};
  ServeLauncher("1.0.1", remote);
  // The patch of a.txt builds the wrong file.
  Serve("patchs/1_0_0/patch_list.txt", MapText("1.0.1", {{"a.txt", Patch("old a", "bad a")}}));
  // The folder is written with underscores although the installed map says 1.0.0.
  Serve("patchs/1_0_0/a.txt.patch", Patch("old a", "bad a"));
  PatchExtensionFlag = false;
  StartWorker();
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->Settle();

  EXPECT_TRUE(flow->Boxes().empty());
  EXPECT_EQ(temp->ReadFile("launcher/a.txt"), "old a");
  // The old map keeps describing what is installed, and the new one stays under its temporary
  // name.
  EXPECT_EQ(temp->ReadFile("launcher/launcher_version_map.txt"), MapText("1.0.0", local));
  EXPECT_TRUE(Exists("launcher/tmp_launcher_version_map.txt"));
  // The downloaded patch is left in the update folder even though its result was rejected.
  EXPECT_TRUE(UpdateFileExists("a.txt.patch"));
  // The browser file did change, but its list must not be written while another file has failed;
  // otherwise a later start would put the new runtime beside old files.
  EXPECT_FALSE(UpdateFileExists("cef_update.txt"));
  EXPECT_FALSE(LauncherData::GetInstance().deferred_files_pending);
}
