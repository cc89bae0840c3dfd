// The launcher check and the game check against real content servers, from the first state to
// the apply step, the idle state or the error box.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/state.h"
#include "tests/launcher/update/update_flow_fixture.h"
#include "tests/support/case_name.h"

namespace {

const FileSet kLauncherFiles = {{"launcher.exe", "launcher build 1"},
                                {"resources.zip", "resource zip 1"}};

// level0 is larger than the 1000 bytes after which the download test stalls it, so that stall
// falls inside the file. Its slash also makes the update folder need a subfolder.
const FileSet kFreshGame = {{"TARN.exe", "game executable 2"},
                            {"TARN_Data/level0", std::string(70000, 'L')}};

// Keeps the order of the messages, so a test can compare a whole progress sequence and not just
// its last value.
std::vector<LPARAM> Values(const std::vector<WindowMessage>& messages) {
  std::vector<LPARAM> values;
  for (const WindowMessage& message : messages)
    values.push_back(message.lparam);
  return values;
}

// An array nested far deeper than any answer, which a recursive reader would not survive.
std::string DeeplyNested(size_t depth = 5000) {
  // The brackets balance: the default gives 10000 characters of well-formed JSON, so a refusal
  // comes from the depth and not from a syntax error.
  return std::string(depth, '[') + std::string(depth, ']');
}

// Not JSON, and long enough that the error box is expected to point to a saved file for it.
const std::string kLongJunk(300, '#');

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  // A text shorter than the prefix is compared as far as it goes and gives false; position 0 is
  // valid even in an empty text, so nothing throws.
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST_F(UpdateFlowTest, LauncherCheckWithNothingToUpdateEndsIdle) {
  for (const auto& [name, content] : kLauncherFiles)
    WriteLauncherFile(name, content);
  // The local map has the same version and digests as the served one, so no file is due.
  WriteLauncherFile("launcher_version_map.txt", MapText("1.0.6.5", kLauncherFiles));
  ServeLauncher("1.0.6.5", kLauncherFiles);
  StartWorker();
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));

  EXPECT_TRUE(flow->Boxes().empty());
  std::vector<RecordedRequest> gate = mirror_a->RequestsFor("/get/urls");
  ASSERT_EQ(gate.size(), 1u);
  EXPECT_EQ(gate[0].Param("key"), "WIN10_");
  EXPECT_FALSE(gate[0].Param("udid").empty());
  EXPECT_EQ(mirror_a->RequestsFor("/public_ip").size(), 1u);
  EXPECT_EQ(RequestCount("/launcher.exe"), 0u);
  // A map file present: nothing is hashed but the executable, so no hashing progress.
  EXPECT_EQ(Values(flow->Messages(kMsgCheckProgress)), (std::vector<LPARAM>{95, 100}));
  // The fetched map must not stay behind under its temporary name when there was nothing to apply.
  EXPECT_FALSE(Exists("launcher/tmp_launcher_version_map.txt"));
  EXPECT_EQ(temp->ReadFile("launcher/launcher_version_map.txt"),
            MapText("1.0.6.5", kLauncherFiles));
}

TEST_F(UpdateFlowTest, LauncherCheckWithNewLauncherDownloadsItIntoTheUpdateFolder) {
  // No map file: the resource zip and the four fonts are hashed in order.
  WriteLauncherFile("launcher.exe", "launcher build 0");
  // Only launcher.exe differs from the installed files. The loop puts the other five on both sides
  // with equal content, so their hashes must show that they need no download.
  FileSet remote = {{"launcher.exe", "launcher build 1"}};
  for (const char* name : {"resources.zip", "SourceHanSansCNRegular.ttf", "SourceHanSansCNBold.ttf",
                           "LomaN.ttf", "LomaB.ttf"}) {
    WriteLauncherFile(name, std::string("content of ") + name);
    remote[name] = std::string("content of ") + name;
  }
  ServeLauncher("1.0.7", remote);
  StartWorker();
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateApplyUpdate));

  EXPECT_EQ(flow->CurrentStateMode(), kUpdateModeLauncher);
  // The five values from 17 to 90 belong to the five hashed files; 95 and 100 close the check, as
  // they do when a local map makes the hashing unnecessary.
  EXPECT_EQ(Values(flow->Messages(kMsgCheckProgress)),
            (std::vector<LPARAM>{17, 35, 54, 72, 90, 95, 100}));
  // Patches allowed and a version installed: the list is asked for, missing, and whole files
  // follow. The launcher never probes for the patch extension.
  EXPECT_GT(RequestCount("/patchs/1_0_0/patch_list.txt"), 0u);
  EXPECT_EQ(RequestCount("/patchs/1_0_0/TARN.exe.patch"), 0u);
  EXPECT_EQ(UpdateFile("launcher.exe"), "launcher build 1");
  EXPECT_FALSE(UpdateFileExists("resources.zip"));
  EXPECT_TRUE(flow->Boxes().empty());
}

TEST_F(UpdateFlowTest, GameCheckOnFreshInstallDownloadsEveryFileWhole) {
  // This file lies in the game folder but in no served map. The local map built from the folder
  // must leave it out, which is checked on the worker below.
  WriteGameFile("save/player.dat", "kept out of the map");
  ServeGame("1_0_1", kFreshGame);
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateApplyUpdate));

  LauncherData& data = LauncherData::GetInstance();
  EXPECT_EQ(flow->CurrentStateMode(), kUpdateModeGame);
  EXPECT_TRUE(data.enter_game_after_update);
  EXPECT_EQ(data.remote_game_version, "1_0_1");
  flow->OnWorker(
      [&] { EXPECT_EQ(data.version_maps[kLocalGameVersion].count("save/player.dat"), 0u); });
  for (const auto& [name, content] : kFreshGame)
    EXPECT_EQ(UpdateFile(name), content) << name;
  // Nothing installed: no patch list is asked for.
  EXPECT_EQ(RequestCount("/patchs//patch_list.txt") + RequestCount("/patchs/patch_list.txt"), 0u);
  // The files are downloaded but not applied yet, so the new map still has its temporary name.
  // InterruptedUpdateTest covers its promotion to version_map.txt.
  EXPECT_TRUE(Exists("game/tmp_version_map.txt"));
  EXPECT_TRUE(flow->Boxes().empty());
}

// Whether TARN.exe.patch is served decides which extension the patches are fetched with: .patch if
// it is there, .qfdiff if not.
struct OutdatedInstallCase {
  // googletest finds this friend by argument-dependent lookup and prints the case's name in
  // failure messages instead of its raw bytes.
  friend void PrintTo(const OutdatedInstallCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool tarn_patch_served;
  std::string extension;
};

class OutdatedInstallTest : public UpdateFlowTest,
                            public testing::WithParamInterface<OutdatedInstallCase> {};

TEST_P(OutdatedInstallTest, GameCheckOnOutdatedInstallFetchesPatchesAndChangedFiles) {
  const OutdatedInstallCase& test = GetParam();
  // One file for each outcome: a.txt changed and has a patch, b.txt is the same on both sides, and
  // c.txt is new and has no patch, so it must come whole.
  InstallGame("1_0_0", {{"a.txt", "old a"}, {"b.txt", "same b"}});
  ServeGame("1_0_1", {{"a.txt", "new a"}, {"b.txt", "same b"}, {"c.txt", "new c"}});
  std::string patch = "patch bytes from old a to new a";
  // The patch list has the form of a version map, but its digest and size describe the patch
  // bytes, not the file that the patch produces.
  Serve("patchs/1_0_0/patch_list.txt", MapText("1_0_1", {{"a.txt", patch}}));
  Serve("patchs/1_0_0/a.txt" + test.extension, patch);
  if (test.tarn_patch_served)
    Serve("patchs/1_0_0/TARN.exe.patch", "probe");
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateApplyUpdate));

  EXPECT_EQ(UpdateFile("a.txt" + test.extension), patch);
  EXPECT_EQ(UpdateFile("c.txt"), "new c");
  // The patch is fetched in place of the whole file. It is still unapplied, as the flow is stopped
  // at the apply step.
  EXPECT_FALSE(UpdateFileExists("a.txt"));
  EXPECT_FALSE(UpdateFileExists("b.txt"));
  EXPECT_EQ(RequestCount("/b.txt"), 0u);
}

INSTANTIATE_TEST_SUITE_P(UpdateFlow,
                         OutdatedInstallTest,
                         testing::Values(OutdatedInstallCase{"ProbeMissing", false, ".qfdiff"},
                                         OutdatedInstallCase{"ProbeServed", true, ".patch"}),
                         CaseWhat());

// list_version is the target named in the leftover apply list; downloads tells whether a.txt must
// then be requested at all.
struct InterruptedUpdateCase {
  friend void PrintTo(const InterruptedUpdateCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::string list_version;
  int end_state;
  bool downloads;
};

class InterruptedUpdateTest : public UpdateFlowTest,
                              public testing::WithParamInterface<InterruptedUpdateCase> {};

TEST_P(InterruptedUpdateTest, ApplyListOfAnInterruptedUpdateDecidesWhatIsFetchedAgain) {
  const InterruptedUpdateCase& test = GetParam();
  InstallGame("1_0_0", {{"a.txt", "old a"}});
  ServeGame("1_0_1", {{"a.txt", "new a"}});
  // The installed a.txt still holds "old a". In the SameTarget case it is therefore this list, and
  // not a hash of the file, that marks a.txt as updated.
  WriteLauncherFile("update/apply_list.txt",
                    "{\"version\": \"" + test.list_version + "\", \"fileList\": [\"a.txt\"]}");
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(test.end_state));
  // The list is used up in both cases, so it cannot influence a later check.
  EXPECT_FALSE(Exists("launcher/update/apply_list.txt"));
  EXPECT_EQ(RequestCount("/a.txt") > 0, test.downloads);
  if (test.end_state == kStateEnterGame) {
    // Promotion replaces the installed map by the fetched one, removes the temporary name and
    // moves the known game version from 1_0_0 to 1_0_1.
    EXPECT_EQ(temp->ReadFile("game/version_map.txt"), MapText("1_0_1", {{"a.txt", "new a"}}));
    EXPECT_FALSE(Exists("game/tmp_version_map.txt"));
    EXPECT_EQ(LauncherData::GetInstance().game_version, "1_0_1");
  }
}

// The same target: the listed file is in place already, so the new map is promoted. Another
// target: the list is stale and the file is fetched again.
INSTANTIATE_TEST_SUITE_P(
    UpdateFlow,
    InterruptedUpdateTest,
    testing::Values(InterruptedUpdateCase{"SameTarget", "1_0_1", kStateEnterGame, false},
                    InterruptedUpdateCase{"OtherTarget", "1_0_9", kStateApplyUpdate, true}),
    CaseWhat());

// boxes is the number of error boxes expected: one for the game check, none for the launcher
// check, which falls through to the idle state.
struct DirectoryDownCase {
  friend void PrintTo(const DirectoryDownCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  int mode;
  int end_state;
  size_t boxes;
};

class DirectoryDownTest : public UpdateFlowTest,
                          public testing::WithParamInterface<DirectoryDownCase> {};

TEST_P(DirectoryDownTest, DirectoryServiceDownFailsTheGameCheckLoudlyAndTheLauncherCheckQuietly) {
  const DirectoryDownCase& test = GetParam();
  ServeGame("1_0_1", kFreshGame);
  // Set after SetUp has stored the mirror's address and before the worker starts, so the first
  // request already goes to a loopback port where no content server of the test listens.
  LauncherData::GetInstance().gate_urls = {"http://127.0.0.1:1/"};
  StartWorker();
  test.mode == kUpdateModeGame ? StartGameCheck() : StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(test.end_state));
  flow->Settle();

  std::vector<ShownBox> boxes = flow->Boxes();
  ASSERT_EQ(boxes.size(), test.boxes);
  // The quiet case is complete here; the checks that follow read the first box and need one to
  // exist.
  if (boxes.empty())
    return;
  EXPECT_EQ(boxes[0].title_id, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(boxes[0].content_id, L"STRING_ERROR_UPDATE");
  EXPECT_EQ(boxes[0].no_id, L"STRING_CANCEL");
  EXPECT_EQ(boxes[0].yes_id, L"STRING_ERROR_RETRY");
  // The code line, then the text with the address in brackets.
  std::wstring detail = boxes[0].detail_text;
  // A failed connection puts a negative code on the first line. BrokenGateTest expects no such
  // line, because there the request succeeds and only its content is refused.
  EXPECT_TRUE(StartsWith(detail, L"-")) << detail;
  EXPECT_NE(detail.find(L"\nRequest Failed:"), std::wstring::npos) << detail;
  // The address is shown from its path on: the bracket opens directly before get/urls, without the
  // server's base address.
  EXPECT_NE(detail.find(L"(get/urls?key=WIN10_&udid="), std::wstring::npos) << detail;
  EXPECT_TRUE(LauncherData::GetInstance().update_blocked);
}

INSTANTIATE_TEST_SUITE_P(
    UpdateFlow,
    DirectoryDownTest,
    testing::Values(DirectoryDownCase{"GameCheck", kUpdateModeGame, kStateException, 1},
                    DirectoryDownCase{"LauncherCheck", kUpdateModeLauncher, kStateEnterGame, 0}),
    CaseWhat());

// detail_part is read only when the check ends in the error state, so the cases that succeed leave
// it empty.
struct FailingMirrorCase {
  friend void PrintTo(const FailingMirrorCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::string path;
  bool both_fail;
  int end_state;
  std::wstring detail_part;
};

class FailingMirrorTest : public UpdateFlowTest,
                          public testing::WithParamInterface<FailingMirrorCase> {};

TEST_P(FailingMirrorTest, OneFailingMirrorIsPassedOverAndTwoFailTheCheck) {
  const FailingMirrorCase& test = GetParam();
  ServeGame("1_0_1", kFreshGame);
  ServerFault fault;
  // No number of times is set, unlike in the retry test, where the fault has to end so that a
  // second check can succeed.
  fault.status = 500;
  mirror_a->SetFault(test.path, fault);
  // With the fault on one mirror only, the other can still deliver the same bytes, since both
  // serve one content root.
  if (test.both_fail)
    mirror_b->SetFault(test.path, fault);
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(test.end_state));
  flow->Settle();
  // Reaching the apply step is not enough: the file must have arrived intact and the passed-over
  // mirror must not have caused a box.
  if (test.end_state == kStateApplyUpdate) {
    EXPECT_EQ(UpdateFile("TARN.exe"), kFreshGame.at("TARN.exe"));
    EXPECT_TRUE(flow->Boxes().empty());
    return;
  }
  std::vector<ShownBox> boxes = flow->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].detail_text.find(test.detail_part), std::wstring::npos)
      << boxes[0].detail_text;
}

// The version map and a game file are tried separately because they are fetched in different
// steps. A file that fails on both mirrors is named in the box, as in "(TARN.exe)".
INSTANTIATE_TEST_SUITE_P(
    UpdateFlow,
    FailingMirrorTest,
    testing::Values(
        FailingMirrorCase{"MapFailsOnOne", "/version_map.txt", false, kStateApplyUpdate, L""},
        FailingMirrorCase{"MapFailsOnBoth", "/version_map.txt", true, kStateException,
                          L"Request Failed:"},
        FailingMirrorCase{"FileFailsOnOne", "/TARN.exe", false, kStateApplyUpdate, L""},
        FailingMirrorCase{"FileFailsOnBoth", "/TARN.exe", true, kStateException, L"(TARN.exe)"}),
    CaseWhat());

struct HostileMapCase {
  friend void PrintTo(const HostileMapCase& test, std::ostream* out) { *out << test.what; }
  // An owned string, unlike in the other case types, because the name is joined at run time from
  // the check and the map.
  std::string what;
  int mode;
  std::string map;
};

class HostileMapTest : public UpdateFlowTest, public testing::WithParamInterface<HostileMapCase> {};

TEST_P(HostileMapTest, HostileRemoteVersionMapIsRefusedBeforeAnythingIsWritten) {
  const HostileMapCase& test = GetParam();
  // The well-formed digests in the maps are those of this one-byte file, with size 1, so digest
  // and size give no reason of their own for a refusal.
  Serve("x", "x");
  Serve(test.mode == kUpdateModeGame ? "version_map.txt" : "launcher_version_map.txt", test.map);
  StartWorker();
  test.mode == kUpdateModeGame ? StartGameCheck() : StartLauncherCheck();
  // The same refusal ends in the error state with a box for the game check, and in the idle state
  // without one for the launcher check.
  int end_state = test.mode == kUpdateModeGame ? kStateException : kStateEnterGame;
  ASSERT_TRUE(flow->TickUntilState(end_state));
  flow->Settle();
  std::vector<ShownBox> boxes = flow->Boxes();
  ASSERT_EQ(boxes.size(), test.mode == kUpdateModeGame ? 1u : 0u);
  if (!boxes.empty()) {
    EXPECT_NE(boxes[0].detail_text.find(L"Load Failed:"), std::wstring::npos);
  }
  // Seen from the launcher or game folder, "../escape.txt" is escape.txt in the temporary root;
  // seen from launcher/update it is launcher/escape.txt. Both places are checked, so the name is
  // caught whichever folder it is joined to.
  EXPECT_FALSE(Exists("escape.txt"));
  EXPECT_FALSE(Exists("launcher/escape.txt"));
  EXPECT_EQ(RequestCount("/x"), 0u);
  // A refused map must not be kept under its temporary name either, where a later step could take
  // it for a fetched one.
  EXPECT_FALSE(Exists("game/tmp_version_map.txt"));
  EXPECT_FALSE(Exists("launcher/tmp_launcher_version_map.txt"));
}

namespace {

// Every map against both checks, named after the check and the map.
std::vector<HostileMapCase> HostileMapCases() {
  struct Map {
    const char* what;
    std::string text;
    bool game_only;  // launcher versions never become paths
  };
  const std::string md5 = Md5OfText("x");
  // The maps cover bad names, digests and versions as well as JSON of the wrong kind.
  // ListedNameWithBackslashes uses the other map form, with the version as an array and the files
  // under "list"; once both levels of escaping are read, its name is a\..\..\x, which climbs one
  // folder above its start.
  const std::vector<Map> maps = {
      {"ParentFolderName",
       "{\"version\": {\"md5\": \"1_0_1\"}, \"../escape.txt\": {\"md5\": \"" + md5 +
           "\", \"size\": 1}}",
       false},
      {"AbsoluteName",
       "{\"version\": {\"md5\": \"1_0_1\"}, \"/tmp/absolute.txt\": {\"md5\": \"" + md5 +
           "\", \"size\": 1}}",
       false},
      {"MalformedDigest",
       "{\"version\": {\"md5\": \"1_0_1\"}, \"a.txt\": {\"md5\": \"NOT-A-DIGEST\", \"size\": 1}}",
       false},
      {"VersionWithParentFolders",
       "{\"version\": {\"md5\": \"../../1_0_1\"}, \"a.txt\": {\"md5\": \"" + md5 +
           "\", \"size\": 1}}",
       true},
      {"ListedNameWithBackslashes",
       "{\"version\": [1, 0, 1], \"list\": {\"a\\\\..\\\\..\\\\x\": {\"md5\": \"" + md5 +
           "\", \"size\": 1}}}",
       false},
      {"Array", "[]", false},
      {"Number", "5", false},
      {"String", "\"text\"", false},
      {"ListAnArray", "{\"version\": {\"md5\": \"1_0_1\"}, \"list\": []}", false},
      {"ListANumber", "{\"version\": {\"md5\": \"1_0_1\"}, \"list\": 7}", false},
      {"DeeplyNested", DeeplyNested(), false},
  };
  std::vector<HostileMapCase> cases;
  for (int mode : {kUpdateModeGame, kUpdateModeLauncher}) {
    for (const Map& map : maps) {
      // Eleven maps for the game check and ten for the launcher check make 21 cases.
      if (mode == kUpdateModeLauncher && map.game_only)
        continue;
      std::string check = mode == kUpdateModeGame ? "Game" : "Launcher";
      // The prefix keeps names apart, as in GameArray and LauncherArray; googletest requires
      // unique names within an instantiation.
      cases.push_back(HostileMapCase{check + map.what, mode, map.text});
    }
  }
  return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(UpdateFlow,
                         HostileMapTest,
                         testing::ValuesIn(HostileMapCases()),
                         CaseWhat());

struct BrokenGateCase {
  friend void PrintTo(const BrokenGateCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::string answer;
  std::wstring detail_part;
};

class BrokenGateTest : public UpdateFlowTest, public testing::WithParamInterface<BrokenGateCase> {};

TEST_P(BrokenGateTest, BrokenGateAnswersFailTheGameCheckWithTheirText) {
  const BrokenGateCase& test = GetParam();
  DirectoryAnswer answer;
  // The text is the gate's answer as it stands, so it can be something that is not JSON at all.
  answer.raw_text = test.answer;
  mirror_a->SetDirectoryAnswer(answer);
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateException));
  flow->Settle();
  std::vector<ShownBox> boxes = flow->Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].detail_text.find(test.detail_part), std::wstring::npos)
      << boxes[0].detail_text;
  // No code line: the request itself worked.
  EXPECT_FALSE(StartsWith(boxes[0].detail_text, L"-"));
  // For the long answer the box only names the file, so the file has to hold all 300 characters.
  if (test.answer == kLongJunk) {
    EXPECT_EQ(temp->ReadFile("launcher/exception/response.txt"), kLongJunk);
  }
}

// "Parse Failed:" stands for text that the reader rejects, including well-formed but too deeply
// nested JSON. "Invalid DlcAddr" stands for JSON that parses but has no usable server entry, such
// as [1, 2], which is not even an object.
INSTANTIATE_TEST_SUITE_P(
    UpdateFlow,
    BrokenGateTest,
    testing::Values(
        BrokenGateCase{"NotJson", "not json at all", L"Parse Failed:"},
        BrokenGateCase{"DlcAddrAnObject", "{\"DlcAddr\": {\"a\": 1}}",
                       L"Invalid DlcAddr({\"DlcAddr\": {\"a\": 1}})"},
        BrokenGateCase{"DlcAddrNestedArrays", "{\"DlcAddr\": [[\"nested\"]]}", L"Invalid DlcAddr"},
        BrokenGateCase{"Array", "[1, 2]", L"Invalid DlcAddr"},
        BrokenGateCase{"DeeplyNested", DeeplyNested(), L"Parse Failed:"},
        BrokenGateCase{"DlcAddrDeeplyNested", "{\"DlcAddr\": " + DeeplyNested() + "}",
                       L"Parse Failed:"},
        BrokenGateCase{"NoDlcAddr", "{\"Other\": 1}", L"Invalid DlcAddr"},
        BrokenGateCase{"LongJunk", kLongJunk,
                       L"(The information has been saved to file:exception/response.txt)"}),
    CaseWhat());

// map_fetches counts the requests for version_map.txt over both mirrors: 0 when the gate's own map
// is used, 1 when the flow has to fall back to the served one.
struct GateMapCase {
  friend void PrintTo(const GateMapCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::string cdn;
  size_t map_fetches;
};

class GateMapTest : public UpdateFlowTest, public testing::WithParamInterface<GateMapCase> {};

// Here a hostile map is no error, unlike one fetched from a content server: the copy in the gate
// answer is dropped and the check goes on with the served map.
TEST_P(GateMapTest, GateAnswerCarryingTheGameMapSkipsItsFetchUnlessItIsUnusable) {
  const GateMapCase& test = GetParam();
  ServeGame("1_0_1", kFreshGame);
  DirectoryAnswer answer;
  answer.cdn = test.cdn;
  mirror_a->SetDirectoryAnswer(answer);
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateApplyUpdate));
  EXPECT_EQ(RequestCount("/version_map.txt"), test.map_fetches);
  // Both ways must lead to the same download, whichever map the file list came from.
  EXPECT_EQ(UpdateFile("TARN.exe"), kFreshGame.at("TARN.exe"));
}

INSTANTIATE_TEST_SUITE_P(UpdateFlow,
                         GateMapTest,
                         testing::Values(GateMapCase{"UsableMap", MapText("1_0_1", kFreshGame), 0},
                                         GateMapCase{"HostileMap",
                                                     "{\"../x\": {\"md5\": \"" + Md5OfText("x") +
                                                         "\", \"size\": 1}}",
                                                     1},
                                         GateMapCase{"NotJson", "no map", 1},
                                         GateMapCase{"Array", "[]", 1},
                                         GateMapCase{"String", "\"text\"", 1},
                                         GateMapCase{"DeeplyNested", DeeplyNested(), 1}),
                         CaseWhat());

// end_state tells the two outcomes apart: the error state for a list that is refused, the apply
// step for one that is passed over.
struct HostilePatchListCase {
  friend void PrintTo(const HostilePatchListCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::string patch_list;
  int end_state;
};

class HostilePatchListTest : public UpdateFlowTest,
                             public testing::WithParamInterface<HostilePatchListCase> {};

TEST_P(HostilePatchListTest, HostilePatchListIsRefusedAndAnUnreadableOneMeansWholeFiles) {
  const HostilePatchListCase& test = GetParam();
  InstallGame("1_0_0", {{"a.txt", "old a"}});
  ServeGame("1_0_1", {{"a.txt", "new a"}});
  // The folder is named after the installed version, 1_0_0, not after the target, because patches
  // start from what the player has.
  Serve("patchs/1_0_0/patch_list.txt", test.patch_list);
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(test.end_state));
  flow->Settle();
  if (test.end_state == kStateApplyUpdate) {
    // Without a readable patch list the changed file is fetched whole, so the update still
    // succeeds.
    EXPECT_EQ(UpdateFile("a.txt"), "new a");
    return;
  }
  ASSERT_EQ(flow->Boxes().size(), 1u);
  EXPECT_NE(flow->Boxes()[0].detail_text.find(L"Load Failed:"), std::wstring::npos);
  // A refused list stops the check before any download; it does not fall back to whole files as
  // the unreadable one does.
  EXPECT_EQ(RequestCount("/a.txt"), 0u);
  // From launcher/update, "../../escape" leads to the temporary root, which is where this looks.
  EXPECT_FALSE(Exists("escape"));
}

// The first three are valid JSON with a single bad entry: a name that leaves the folder, a digest
// of 4 digits instead of 32, and a size of -5. Only the last cannot be parsed at all.
INSTANTIATE_TEST_SUITE_P(
    UpdateFlow,
    HostilePatchListTest,
    testing::Values(
        HostilePatchListCase{
            "ParentFolderName",
            "{\"../../escape\": {\"md5\": \"" + Md5OfText("p") + "\", \"size\": 1}}",
            kStateException},
        HostilePatchListCase{"ShortDigest", "{\"a.txt\": {\"md5\": \"0123\", \"size\": 1}}",
                             kStateException},
        HostilePatchListCase{"NegativeSize",
                             "{\"a.txt\": {\"md5\": \"" + Md5OfText("p") + "\", \"size\": -5}}",
                             kStateException},
        HostilePatchListCase{"Unreadable", "this is not a patch list", kStateApplyUpdate}),
    CaseWhat());

struct ShortDiskSpaceCase {
  friend void PrintTo(const ShortDiskSpaceCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  // 1 presses the box's yes button, here to continue the download, and 0 the no button, which
  // cancels.
  int answer;
  int parked_state;  // after the answer
};

class ShortDiskSpaceTest : public UpdateFlowTest,
                           public testing::WithParamInterface<ShortDiskSpaceCase> {};

TEST_P(ShortDiskSpaceTest, ShortDiskSpaceParksTheUpdateUntilThePlayerContinues) {
  const ShortDiskSpaceCase& test = GetParam();
  ServeGame("1_0_1", kFreshGame);
  // 1 GiB is far more than the roughly 70 KB of the fresh game and still counts as short, so the
  // check asks for more room than the files themselves take.
  SetFreeDiskBytes(uint64_t{1} << 30);
  // The answer is queued before the check starts, so it is ready when the box is shown during a
  // tick.
  flow->ScriptAnswers({test.answer});
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntil([this] { return !flow->Boxes().empty(); }));
  flow->Settle();
  std::vector<ShownBox> boxes = flow->Boxes();
  // Only the disk-space box: the parked state shows none of its own.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].no_id, L"STRING_CANCEL");
  EXPECT_EQ(boxes[0].yes_id, L"STRING_DOWNLOAD_CONTINUE");
  ASSERT_TRUE(flow->TickUntilState(test.parked_state));
  // After the player continues, the download completes although the reported free space has not
  // changed.
  if (test.answer == 1) {
    EXPECT_EQ(UpdateFile("TARN.exe"), kFreshGame.at("TARN.exe"));
    return;
  }
  // Cancelled: the flow stays parked and blocked until the space is freed and a new check
  // runs.
  for (int i = 0; i < 20; ++i)
    flow->Tick();
  EXPECT_EQ(flow->CurrentStateId(), kStateException);
  EXPECT_TRUE(LauncherData::GetInstance().update_blocked);
  EXPECT_FALSE(UpdateFileExists("TARN.exe"));
  // Freeing the space does not wake the parked flow by itself; the new check does, and it has to
  // pass without asking again.
  SetFreeDiskBytes(uint64_t{1} << 40);
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateApplyUpdate));
  EXPECT_EQ(UpdateFile("TARN.exe"), kFreshGame.at("TARN.exe"));
  // The harness keeps the boxes already shown, so a count of 1 means that the second check added
  // none.
  EXPECT_EQ(flow->Boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(UpdateFlow,
                         ShortDiskSpaceTest,
                         testing::Values(ShortDiskSpaceCase{"Continued", 1, kStateApplyUpdate},
                                         ShortDiskSpaceCase{"Cancelled", 0, kStateException}),
                         CaseWhat());

struct RetryCase {
  friend void PrintTo(const RetryCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  int answer;
  int end_state;
  // Requests to the directory service: 2 after a retry, because it starts again from the first
  // state and not from the step that failed.
  size_t gate_requests;
};

class RetryTest : public UpdateFlowTest, public testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, RetryFromTheErrorBoxRunsTheWholeGameCheckAgain) {
  const RetryCase& test = GetParam();
  ServeGame("1_0_1", kFreshGame);
  // Every try of the first check fails on both mirrors; the retry finds them healthy.
  ServerFault fault;
  fault.status = 503;
  // The fault wears off after this many requests to a mirror. A smaller number would let the first
  // check succeed; a larger one would make the retry fail as well.
  fault.times = kRetriesPerMirror;
  mirror_a->SetFault("/version_map.txt", fault);
  mirror_b->SetFault("/version_map.txt", fault);
  flow->ScriptAnswers({test.answer});
  StartWorker();
  // Starts with false instead of through the fixture's helper, so that a true
  // enter_game_after_update at the end can only come from the retry.
  LauncherData::GetInstance().StartGameCheck(false, true);
  ASSERT_TRUE(flow->TickUntil([this] { return !flow->Boxes().empty(); }));
  flow->Settle();
  // In the cancelled case the error state is already reached and the wait below would end at once;
  // these ticks give an unwanted retry time to show itself.
  for (int i = 0; i < 5; ++i)
    flow->Tick();
  ASSERT_TRUE(flow->TickUntilState(test.end_state));
  flow->Settle();
  EXPECT_EQ(mirror_a->RequestsFor("/get/urls").size(), test.gate_requests);
  // Only the first failure may show a box; the retry must get through without another.
  EXPECT_EQ(flow->Boxes().size(), 1u);
  // The retry asks for the game to start once it is up to date.
  EXPECT_EQ(LauncherData::GetInstance().enter_game_after_update, test.answer == 1);
  // Cancelled: the flow rests in the error, with the game button blocked.
  EXPECT_EQ(LauncherData::GetInstance().update_blocked.load(), test.answer != 1);
}

INSTANTIATE_TEST_SUITE_P(UpdateFlow,
                         RetryTest,
                         testing::Values(RetryCase{"Retried", 1, kStateApplyUpdate, 2},
                                         RetryCase{"Cancelled", 0, kStateException, 1}),
                         CaseWhat());

// notices is the number of boxes expected when the update takes over the pre-download's files.
struct PreDownloadedCase {
  friend void PrintTo(const PreDownloadedCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool unfinished;  // the pre-download's own map is still there
  size_t notices;
};

class PreDownloadedTest : public UpdateFlowTest,
                          public testing::WithParamInterface<PreDownloadedCase> {};

TEST_P(PreDownloadedTest, PreDownloadedFilesAreTakenInsteadOfDownloaded) {
  const PreDownloadedCase& test = GetParam();
  InstallGame("1_0_0", {{"a.txt", "old a"}});
  FileSet remote = {{"a.txt", "new a"}, {"TARN.exe", "game executable 2"}};
  ServeGame("1_0_1", remote);
  // Pre-downloaded files lie in a folder named after the version and are named by their md5, so
  // they are found by content: a.txt is stored under the digest of "new a".
  for (const auto& [name, content] : remote)
    WriteLauncherFile("update/predownload/1_0_1/" + Md5OfText(content), content);
  if (test.unfinished)
    WriteLauncherFile("update/predownload/1_0_1/tmp_predownload_version_map.txt", "{}");
  StartWorker();
  StartGameCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateApplyUpdate));
  flow->Settle();
  // Finished or not, the stored files are moved or copied to their real names in the update
  // folder, and neither mirror is asked for them.
  for (const auto& [name, content] : remote) {
    EXPECT_EQ(UpdateFile(name), content);
    EXPECT_EQ(RequestCount("/" + name), 0u);
  }
  std::vector<ShownBox> boxes = flow->Boxes();
  ASSERT_EQ(boxes.size(), test.notices);
  // Only the unfinished case gets here: the player is told once, and the main window receives a
  // single message about the pre-download page.
  if (!boxes.empty()) {
    EXPECT_EQ(boxes[0].content_id, L"STRING_ERROR_DLC_CLOSE");
    EXPECT_EQ(flow->Messages(kMsgPreDlcPage).size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(UpdateFlow,
                         PreDownloadedTest,
                         testing::Values(PreDownloadedCase{"Finished", false, 0},
                                         PreDownloadedCase{"Unfinished", true, 1}),
                         CaseWhat());

TEST_F(UpdateFlowTest, LauncherGateAnswerSetsTheRemoteSwitches) {
  DirectoryAnswer answer;
  // "Others" is a string that itself contains JSON, so its quotes are escaped once for the outer
  // JSON and again for C++. The values differ from those of the fixture where a change is
  // expected: PatchOption goes from 2 to 0 and PreDlcCheck from false to true.
  answer.raw_text =
      "{\"Others\": \"{\\\"PatchOption\\\": 0, \\\"PreDlcCheck\\\": true, \\\"DeleteLogTXT\\\": "
      "\\\"yes\\\", \\\"ForceUpdateLauncher\\\": false, \\\"ActivityAddr\\\": \\\"https://a/\\\", "
      "\\\"TransToGame\\\": {\\\"k\\\": 1}, \\\"DlcAddr\\\": \\\"" +
      mirror_b->BaseUrl() + "\\\"}\"}";
  mirror_a->SetDirectoryAnswer(answer);
  ServeLauncher("1.0.0", {{"launcher.exe", "launcher build 1"}});
  StartWorker();
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateApplyUpdate));

  LauncherData& data = LauncherData::GetInstance();
  EXPECT_EQ(data.patch_option, 0);
  EXPECT_TRUE(data.predlc_check);
  EXPECT_FALSE(data.delete_log_txt);        // not a boolean: unchanged
  EXPECT_TRUE(data.force_update_launcher);  // false has the text "false"
  EXPECT_EQ(data.activity_addr, "https://a/");
  // The TransToGame object is written to a file in the save folder, so its key is looked for there
  // and not in the launcher data.
  EXPECT_NE(temp->ReadFile("launcher/save/TransToGame").find("\"k\""), std::string::npos);
  // One content server named as a single string; patches off, so no patch list.
  EXPECT_EQ(mirror_a->RequestsFor("/launcher_version_map.txt").size(), 0u);
  EXPECT_EQ(mirror_b->RequestsFor("/launcher_version_map.txt").size(), 1u);
  EXPECT_EQ(RequestCount("/patchs/1_0_0/patch_list.txt"), 0u);
}

struct WrongShapeCase {
  friend void PrintTo(const WrongShapeCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::string answer;
};

class WrongShapeTest : public UpdateFlowTest, public testing::WithParamInterface<WrongShapeCase> {};

// In the launcher check a bad gate answer must leave no trace for the player: no box, no forced
// update and no request for the launcher's map.
TEST_P(WrongShapeTest, LauncherGateAnswersOfTheWrongShapeEndTheCheckQuietly) {
  const WrongShapeCase& test = GetParam();
  DirectoryAnswer answer;
  answer.raw_text = test.answer;
  mirror_a->SetDirectoryAnswer(answer);
  StartWorker();
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->Settle();
  EXPECT_TRUE(flow->Boxes().empty());
  EXPECT_FALSE(LauncherData::GetInstance().force_update_launcher);
  EXPECT_EQ(RequestCount("/launcher_version_map.txt"), 0u);
}

// "Others" has to be a string whose text is a JSON object. The cases break this one level at a
// time: no "Others", an object instead of text, text holding an array, then an object whose
// DlcAddr is missing or of the wrong type. The last has a usable DlcAddr but a ForceUpdateLauncher
// that is an array.
INSTANTIATE_TEST_SUITE_P(
    UpdateFlow,
    WrongShapeTest,
    testing::Values(
        WrongShapeCase{"NotJson", "not json"},
        WrongShapeCase{"NoOthers", "{\"NoOthers\": 1}"},
        WrongShapeCase{"OthersNotText", "{\"Others\": {\"DlcAddr\": \"x\"}}"},
        WrongShapeCase{"OthersAnArray", "{\"Others\": \"[1]\"}"},
        WrongShapeCase{"OthersDeeplyNestedText", "{\"Others\": \"" + DeeplyNested() + "\"}"},
        WrongShapeCase{"OthersDeeplyNested", "{\"Others\": " + DeeplyNested() + "}"},
        WrongShapeCase{"NoDlcAddr", "{\"Others\": \"{\\\"PatchOption\\\": 1}\"}"},
        WrongShapeCase{"DlcAddrOfObjects", "{\"Others\": \"{\\\"DlcAddr\\\": [{\\\"a\\\": 1}]}\"}"},
        WrongShapeCase{"ForceUpdateLauncherAnArray",
                       "{\"Others\": \"{\\\"DlcAddr\\\": \\\"x\\\", \\\"ForceUpdateLauncher\\\": "
                       "[1]}\"}"}),
    CaseWhat());

// raw_text, when set, gives the whole answer; otherwise the answer is built and names the servers
// in dlc_addr.
struct CheckDuringDownloadCase {
  friend void PrintTo(const CheckDuringDownloadCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::vector<std::string> dlc_addr;
  std::optional<std::string> raw_text;
};

class CheckDuringDownloadTest : public UpdateFlowTest,
                                public testing::WithParamInterface<CheckDuringDownloadCase> {};

TEST_P(CheckDuringDownloadTest, LauncherCheckDuringADownloadLeavesItsServersAlone) {
  const CheckDuringDownloadCase& test = GetParam();
  ServeGame("1_0_1", kFreshGame);
  ServerFault stall;
  // Only the first 1000 of level0's 70000 bytes arrive from this mirror, which holds the download
  // open while the launcher check runs.
  stall.stall_after = 1000;
  mirror_a->SetFault("/TARN_Data/level0", stall);
  StartWorker();
  StartGameCheck();
  std::vector<std::string> servers;
  ASSERT_TRUE(flow->TickUntil([&] {
    // Copied on every tick, so after the loop it holds the list as it was when the download state
    // was reached.
    servers = DownloadManager::GetInstance().current_servers;
    return LauncherData::GetInstance().current_state_id == kStateDownloadFiles;
  }));
  // The stall is polled between ticks, so the flow keeps running until the request has really
  // stopped halfway.
  ASSERT_TRUE(flow->TickUntil([this] { return mirror_a->WaitForStalls(1, 0); }));

  DirectoryAnswer answer;
  answer.dlc_addr = test.dlc_addr;
  answer.raw_text = test.raw_text;
  // Changed only now, after the game check has used the normal answer; the launcher check is the
  // first to see the new one.
  mirror_a->SetDirectoryAnswer(answer);
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->OnWorker([&] {
    DownloadManager& manager = DownloadManager::GetInstance();
    // Both lists must be untouched. If the check had put its own servers here, further requests of
    // the running download would go to an address that does not serve the game.
    EXPECT_EQ(manager.current_servers, servers);
    EXPECT_EQ(manager.cdn_servers, servers);
  });
  // The download goes on where it was and completes.
  mirror_a->ReleaseStalls();
  // The flow is already idle because of the launcher check, so its state says nothing about the
  // download; empty task lists do.
  ASSERT_TRUE(flow->TickUntil([] {
    DownloadManager& manager = DownloadManager::GetInstance();
    return manager.active_tasks.empty() && manager.waiting_tasks.empty();
  }));
  EXPECT_EQ(UpdateFile("TARN_Data/level0"), kFreshGame.at("TARN_Data/level0"));
}

// The check's answer names other servers, or fails so that the check ends at once.
INSTANTIATE_TEST_SUITE_P(
    UpdateFlow,
    CheckDuringDownloadTest,
    testing::Values(CheckDuringDownloadCase{"Moved", {"http://127.0.0.1:9/"}, std::nullopt},
                    CheckDuringDownloadCase{"Broken", {}, "not json"}),
    CaseWhat());

TEST_F(UpdateFlowTest, WithdrawnResourceZipIsDeletedAndReloadedBeforeTheIdleState) {
  WriteLauncherFile("launcher.exe", "launcher build 1");
  WriteLauncherFile("resources.zip", "old resources");
  // The local map names resources.zip and the served one does not, which makes it withdrawn.
  // launcher.exe is equal on both sides, so the deletion is the only work and the check ends idle
  // instead of at the apply step.
  FileSet local = {{"launcher.exe", "launcher build 1"}, {"resources.zip", "old resources"}};
  WriteLauncherFile("launcher_version_map.txt", MapText("1.0.0", local));
  ServeLauncher("1.0.0", {{"launcher.exe", "launcher build 1"}});
  StartWorker();
  StartLauncherCheck();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  EXPECT_FALSE(Exists("launcher/resources.zip"));
  EXPECT_EQ(LauncherData::GetInstance().resources_zip_state, 0);
  EXPECT_EQ(RequestCount("/launcher.exe"), 0u);
}

TEST_F(UpdateFlowTest, RepairHashesTheGameAgainAndRestoresAliasedFiles) {
  const std::string map_name = "TARN_Data/Resources/unity_default_resources";
  const std::string disk_name = "TARN_Data/Resources/unity default resources";
  // The map writes underscores where the name on disk has spaces. The alias is set before the
  // worker starts, so the repair has it from its first step.
  LauncherData::GetInstance().file_name_aliases = {{map_name, tbase::UTF8ToUTF16(disk_name)}};
  FileSet game = {{"TARN.exe", "game executable 2"}, {map_name, "default resources"}};
  InstallGame("1_0_1", game);
  // InstallGame has already written an intact copy under the map's name. The damage is only in the
  // file with spaces, so it is found only if the alias is followed when hashing.
  WriteGameFile(disk_name, "damaged copy");
  ServeGame("1_0_1", game);
  StartWorker();
  LauncherData::GetInstance().RepairGame();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->Settle();

  // The restored content must land under the name on disk, while the map keeps the underscored
  // name.
  EXPECT_EQ(temp->ReadFile("game/" + disk_name), "default resources");
  EXPECT_EQ(temp->ReadFile("game/version_map.txt"), MapText("1_0_1", game));
  // Without a map the files were hashed: the check bar moved before the map was fetched.
  std::vector<LPARAM> progress = Values(flow->Messages(kMsgCheckProgress));
  // Guards the index below: size() is unsigned, so subtracting 3 from a shorter list would wrap
  // around.
  ASSERT_GE(progress.size(), 3u);
  // Hashing ends at 90 and two closing values follow, as in the launcher check's 90, 95, 100, so
  // it is third from the end.
  EXPECT_EQ(progress[progress.size() - 3], 90);
  EXPECT_FALSE(LauncherData::GetInstance().enter_game_after_update);
  // SetUp does not reset the aliases, so they are cleared here to keep them out of the tests that
  // follow in the same process.
  LauncherData::GetInstance().file_name_aliases.clear();
}
