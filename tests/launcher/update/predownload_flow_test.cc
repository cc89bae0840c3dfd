// The pre-download of the next game version: the idle state's poll, the download into the store,
// its failures, and the update that takes the stored files on release.

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/state.h"
#include "platform/win32/clock.h"
#include "tests/launcher/update/update_flow_fixture.h"
#include "tests/support/case_name.h"
#include "tools/patch_generator/patch_generator.h"
#include "ui/core/language_table.h"

namespace {

// Between the two sets a.txt changes only in its last bytes, b.txt stays the same and c.txt is
// new. An update therefore needs c.txt and either the whole a.txt or a small patch for it, and
// must leave b.txt alone.
const FileSet kInstalled = {{"a.txt", std::string(3000, 'a') + "old a"}, {"b.txt", "same b"}};
const FileSet kNext = {{"a.txt", std::string(3000, 'a') + "new a"},
                       {"b.txt", "same b"},
                       {"c.txt", "new c"}};

// Makes a container as the generator tool's library does, in two steps. A failure is recorded but
// does not stop the caller, which then gets whatever container holds.
std::string Patch(const std::string& from, const std::string& to) {
  std::string payload, container, error;
  EXPECT_TRUE(MakePatchPayload(from, to, payload, error)) << error;
  EXPECT_TRUE(MakePatchContainer(payload, container, error)) << error;
  return container;
}

using Page = std::pair<WPARAM, LPARAM>;

// Reduces page messages to their two parameters, in the order sent. The tests below expect {1, 0}
// for an offer, {2, 0} and {2, 1} while downloading, {3, 0} when finished, and {0, 0} after a
// failure or when there is nothing newer.
std::vector<Page> Pages(const std::vector<WindowMessage>& messages) {
  std::vector<Page> pages;
  for (const WindowMessage& message : messages)
    pages.emplace_back(message.wparam, message.lparam);
  return pages;
}

// The next version lives on servers of its own, named by the directory service.
class PreDownloadFlowTest : public UpdateFlowTest {
 protected:
  void SetUp() override {
    UpdateFlowTest::SetUp();
    // Puts a file under next so that the directory exists before the server takes it as its root.
    temp->WriteFile("next/.keep", "");
    ContentServerOptions options;
    options.root = temp->Join("next");
    next = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE(next->Start(error)) << error;
    // The same version is installed and served, so the ordinary game check has nothing to update
    // until a test releases 1_0_1.
    InstallGame("1_0_0", kInstalled);
    ServeGame("1_0_0", kInstalled);
  }

  void TearDown() override {
    // The worker's connections go first, so the server has none left to wait for.
    if (flow)
      flow->OnWorker([] { LauncherData::GetInstance().StopWorker(); });
    // TearDown also runs after a SetUp that stopped early, so the pointers are tested before use.
    if (next)
      next->Stop();
    next.reset();
    if (TestClockInstalled())
      RemoveTestClock();
    UpdateFlowTest::TearDown();
    // LauncherData is a singleton that outlives the test, so the pre-download fields set here
    // would otherwise leak into the next one.
    LauncherData& data = LauncherData::GetInstance();
    data.predownload_resume = false;
    data.predownload_user_paused = false;
    data.predownload_version.clear();
    data.predownload_versions.clear();
  }

  void ServeNext(const std::string& name, const std::string& content) {
    temp->WriteFile("next/" + name, content);
  }
  // Serves a whole version: its files and the map that names them. Tests that need a broken map
  // write version_map.txt through ServeNext instead.
  void ServeNextGame(const std::string& version, const FileSet& files) {
    for (const auto& [name, content] : files)
      ServeNext(name, content);
    ServeNext("version_map.txt", MapText(version, files));
  }
  // The patch of a.txt from the installed version, on the next version's servers.
  std::string ServeNextPatch() {
    std::string patch = Patch(kInstalled.at("a.txt"), kNext.at("a.txt"));
    // The directory is named after the version patched from, while the list carries the version
    // patched to. The list is built from the patch's bytes, not from those of the new a.txt, and
    // uses the plain name although the served file ends in .qfdiff.
    ServeNext("patchs/1_0_0/patch_list.txt", MapText("1_0_1", {{"a.txt", patch}}));
    ServeNext("patchs/1_0_0/a.txt.qfdiff", patch);
    return patch;
  }
  // Names the next version's servers in one of two places: the answer to the pre-download query,
  // or the directory answer that the gate gives. The other answer is left as it was, so a test can
  // spoil one and fill in the other.
  void NamePreDownloadServers(bool by_pre_download_query) {
    if (by_pre_download_query) {
      PreDownloadAnswer answer;
      answer.pc_addr = {next->BaseUrl()};
      mirror_a->SetPreDownloadAnswer(answer);
      return;
    }
    DirectoryAnswer answer;
    answer.predlc_addr = {next->BaseUrl()};
    mirror_a->SetDirectoryAnswer(answer);
  }

  bool SlotEmpty() {
    bool empty = false;
    // Reads the slot on the worker. OnWorker has to finish the lambda before returning, since it
    // writes to a local variable.
    flow->OnWorker([&] { empty = !LauncherData::GetInstance().predownload_state; });
    return empty;
  }
  // Starts the pre-download as the player's request does, and runs it to its end.
  void RunPreDownload(bool wanted) {
    // The flag tells a wanted download from a mere check, so it has to be set before the start.
    // With false the run ends at the offer.
    LauncherData::GetInstance().predownload_resume = wanted;
    LauncherData::GetInstance().StartPreDownload();
    flow->Settle();
    // The run is over once the slot is empty. ASSERT_TRUE leaves only this helper on failure, so
    // the calling test still goes on to its own checks.
    ASSERT_TRUE(flow->TickUntil([] { return !LauncherData::GetInstance().predownload_state; }));
    flow->Settle();
  }
  // Stored files are named by the MD5 of their content and not by their game path; the version map
  // keeps a name of its own. The directory is fixed, so these helpers fit only tests whose next
  // version is 1_0_1.
  std::string Stored(const std::string& name) const {
    return temp->ReadFile("launcher/update/predownload/1_0_1/" + name);
  }
  bool IsStored(const std::string& name) const {
    return Exists("launcher/update/predownload/1_0_1/" + name);
  }

  std::unique_ptr<ContentServer> next;
};

}  // namespace

// One way of finding the next version's servers, with or without a patch list. PrintTo lets
// GoogleTest show the case by its name instead of its raw bytes.
struct StoreAndReleaseCase {
  friend void PrintTo(const StoreAndReleaseCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool by_pre_download_query;
  bool patch_list_served;
  // Expected requests to the gate: 0 when the pre-download query already names the servers, 1 when
  // it does not and the gate is asked instead.
  size_t gate_requests;
};

class StoreAndReleaseTest : public PreDownloadFlowTest,
                            public testing::WithParamInterface<StoreAndReleaseCase> {};

// Runs both halves of the feature in one go: first the download into the store, then the release
// of the same version, whose update must be fed from that store.
TEST_P(StoreAndReleaseTest, DownloadFillsTheStoreAndTheReleaseTakesIt) {
  const StoreAndReleaseCase& test = GetParam();
  NamePreDownloadServers(test.by_pre_download_query);
  ServeNextGame("1_0_1", kNext);
  std::string patch = test.patch_list_served ? ServeNextPatch() : "";
  StartWorker();
  RunPreDownload(true);

  EXPECT_TRUE(flow->Boxes().empty());
  EXPECT_EQ(mirror_a->RequestsFor("/get/urls").size(), test.gate_requests);
  EXPECT_EQ(Stored(Md5OfText(kNext.at("c.txt"))), kNext.at("c.txt"));
  // With a patch list, the patch is stored under its own digest in place of the whole a.txt.
  if (test.patch_list_served)
    EXPECT_EQ(Stored(Md5OfText(patch)), patch);
  else
    EXPECT_EQ(Stored(Md5OfText(kNext.at("a.txt"))), kNext.at("a.txt"));
  EXPECT_FALSE(IsStored(Md5OfText("same b")));
  // The map ends up under its final name and the temporary one is gone, which marks a store that
  // was filled to the end.
  EXPECT_EQ(Stored("predownload_version_map.txt"), MapText("1_0_1", kNext));
  EXPECT_FALSE(IsStored("tmp_predownload_version_map.txt"));
  EXPECT_EQ(Pages(flow->Messages(kMsgPreDlcPage)), (std::vector<Page>{{2, 0}, {2, 1}, {3, 0}}));
  LauncherData& data = LauncherData::GetInstance();
  EXPECT_EQ(data.predownload_versions, std::vector<std::string>{"1_0_1"});
  // Finishing uses up the player's request, so the flag is cleared.
  EXPECT_FALSE(data.predownload_resume);
  EXPECT_EQ(data.CheckPreDownloadedVersion(), 0);

  // Released: the game check takes the stored files instead of downloading them.
  ServeGame("1_0_1", kNext);
  // The patch is offered on the ordinary servers too, so the update could download it; the request
  // counts below are what show that it did not.
  if (test.patch_list_served) {
    Serve("patchs/1_0_0/patch_list.txt", MapText("1_0_1", {{"a.txt", patch}}));
    Serve("patchs/1_0_0/a.txt.qfdiff", patch);
  }
  data.StartGameCheck(false, true);
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  flow->Settle();
  EXPECT_TRUE(flow->Boxes().empty());
  for (const auto& [name, content] : kNext)
    EXPECT_EQ(temp->ReadFile("game/" + name), content) << name;
  // Nothing that the store holds may be requested from the ordinary servers, neither as a whole
  // file nor as a patch.
  EXPECT_EQ(
      RequestCount("/c.txt") + RequestCount("/a.txt") + RequestCount("/patchs/1_0_0/a.txt.qfdiff"),
      0u);
  EXPECT_EQ(data.game_version, "1_0_1");
}

INSTANTIATE_TEST_SUITE_P(
    PreDownloadFlow,
    StoreAndReleaseTest,
    testing::Values(StoreAndReleaseCase{"ServersFromThePreDownloadQueryWithAPatch", true, true, 0},
                    StoreAndReleaseCase{"ServersFromTheGateWithoutAPatchList", false, false, 1}),
    CaseWhat());

// A run that must end without downloading a file: wanted says whether the player asked, next_files
// what the next version holds, and last_page where the run must stop.
struct OnlyCheckedCase {
  friend void PrintTo(const OnlyCheckedCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  bool wanted;
  FileSet next_files;
  Page last_page;
};

class OnlyCheckedTest : public PreDownloadFlowTest,
                        public testing::WithParamInterface<OnlyCheckedCase> {};

TEST_P(OnlyCheckedTest, OnlyCheckedWhenNotAskedForOrNothingDiffers) {
  const OnlyCheckedCase& test = GetParam();
  NamePreDownloadServers(true);
  ServeNextGame("1_0_1", test.next_files);
  StartWorker();
  RunPreDownload(test.wanted);

  EXPECT_TRUE(flow->Boxes().empty());
  EXPECT_EQ(Pages(flow->Messages(kMsgPreDlcPage)).back(), test.last_page);
  // The version's directory is created even though no game file goes into it.
  EXPECT_TRUE(Exists("launcher/update/predownload/1_0_1"));
  EXPECT_FALSE(IsStored(Md5OfText("new c")));
  // Counts the ordinary servers and the next version's server together, so a download from either
  // would show.
  EXPECT_EQ(RequestCount("/c.txt") + next->RequestsFor("/c.txt").size(), 0u);
  EXPECT_EQ(IsStored("tmp_predownload_version_map.txt"), false);
}

// The second case serves the installed files under the version 1_0_1. The version is newer but no
// file differs, so a wanted pre-download goes straight to the finished page.
INSTANTIATE_TEST_SUITE_P(
    PreDownloadFlow,
    OnlyCheckedTest,
    testing::Values(OnlyCheckedCase{"NotAskedForShowsTheOffer", false, kNext, {1, 0}},
                    OnlyCheckedCase{"NothingDiffersFinishesAtOnce", true, kInstalled, {3, 0}}),
    CaseWhat());

// Declared ahead because the case below takes the fixture by reference, while the fixture needs
// the complete case as its parameter.
class FailedAnswerTest;

struct FailedAnswerCase {
  friend void PrintTo(const FailedAnswerCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  // Runs before the worker starts, to set up the servers' answers and files.
  std::function<void(FailedAnswerTest&)> arrange;
  std::wstring detail_part;  // empty: ends silently
  // Runs on the worker after it has started and before the pre-download does. It is empty in the
  // cases that leave it out, which the test checks before using it.
  std::function<void()> on_worker_after_start = nullptr;
};

class FailedAnswerTest : public PreDownloadFlowTest,
                         public testing::WithParamInterface<FailedAnswerCase> {
 public:
  // A member, so that the cases' arrange steps may reach the fixture's servers and helpers.
  static std::vector<FailedAnswerCase> Cases();
};

TEST_P(FailedAnswerTest, FailedAnswersEndWithTheirTextAndClearTheRequest) {
  const FailedAnswerCase& test = GetParam();
  // Gives the message for an already installed version a known text, so that its case can look for
  // it in the box.
  ui::LanguageTable::GetInstance().ParseLines({L"STRING_ERROR_DLC_LAST = already the latest"});
  test.arrange(*this);
  StartWorker();
  if (test.on_worker_after_start)
    flow->OnWorker(test.on_worker_after_start);
  LauncherData::GetInstance().predownload_resume = true;
  LauncherData::GetInstance().StartPreDownload();
  flow->Settle();
  // A failure with a text waits in its slot for the box; the box's end removes it.
  ASSERT_TRUE(flow->TickUntil([] {
    LauncherData& data = LauncherData::GetInstance();
    // Two endings count. A silent failure empties the slot, while one with a text can still occupy
    // it, idle and with the request cleared.
    return !data.predownload_state ||
           (data.predownload_phase == PreDownloadPhase::kIdle && !data.predownload_resume);
  }));
  flow->Settle();
  flow->Settle();
  // Checked only after settling, as a failure with a text may still hold the slot when the wait
  // above ends.
  EXPECT_TRUE(SlotEmpty());
  EXPECT_FALSE(LauncherData::GetInstance().predownload_resume);
  EXPECT_EQ(Pages(flow->Messages(kMsgPreDlcPage)).back(), (Page{0, 0}));
  // Without the final map the store does not pass for complete. This matters most in AFileFails,
  // where the map itself was read without trouble and only one file is lacking.
  EXPECT_FALSE(IsStored("predownload_version_map.txt"));
  std::vector<ShownBox> boxes = flow->Boxes();
  if (test.detail_part.empty()) {
    EXPECT_TRUE(boxes.empty());
    return;
  }
  ASSERT_EQ(boxes.size(), 1u);
  // An empty no_id and a confirm id mean that the box offers nothing but an acknowledgement.
  EXPECT_EQ(boxes[0].no_id, L"");
  EXPECT_EQ(boxes[0].yes_id, L"STRING_CONFIRM");
  // Only a part is looked for, because the text around it varies with the failure.
  EXPECT_NE(boxes[0].detail_text.find(test.detail_part), std::wstring::npos)
      << boxes[0].detail_text;
}

std::vector<FailedAnswerCase> FailedAnswerTest::Cases() {
  // Each entry spoils one step on the way from the server query to the file download, and the
  // expected text names the step that must report it. Where no pre-download is announced at all,
  // the run ends without a box.
  return {
      {"NoPreDownloadServersAnywhere", [](FailedAnswerTest&) {}, L""},
      // The failed query falls back to the gate once; the gate's failure is the one shown.
      {"NoDirectoryServers", [](FailedAnswerTest&) {},
       L"Failed:DownloadMemory URL is empty(get/urls?",
       [] { DownloadManager::GetInstance().directory_servers.clear(); }},
      {"BrokenGateAnswer",
       [](FailedAnswerTest& test) {
         DirectoryAnswer answer;
         answer.raw_text = "not json";
         test.mirror_a->SetDirectoryAnswer(answer);
       },
       L"PreDlc parse gate dlcAddr Failed:"},
      {"BrokenNextMap",
       [](FailedAnswerTest& test) {
         test.NamePreDownloadServers(true);
         test.ServeNext("version_map.txt", "{ broken");
       },
       L"PreDlc parse remote Failed: :"},
      {"NextMapNotAnObject",
       [](FailedAnswerTest& test) {
         // This is valid JSON but an array, and it must be reported just like a map that does not
         // parse.
         test.NamePreDownloadServers(true);
         test.ServeNext("version_map.txt", "[]");
       },
       L"PreDlc parse remote Failed: :"},
      // The unreadable answer sends the query to the gate.
      {"DeeplyNestedPreDownloadAnswer",
       [](FailedAnswerTest& test) {
         PreDownloadAnswer answer;
         // The brackets balance, so the nesting depth of 5000 is the only thing unusual about this
         // answer.
         answer.raw_text = std::string(5000, '[') + std::string(5000, ']');
         test.mirror_a->SetPreDownloadAnswer(answer);
         test.NamePreDownloadServers(false);
         // The broken map lies on the server that only the gate names. Its parse error in the box
         // thus proves that the fallback reached that server.
         test.ServeNext("version_map.txt", "{ broken");
       },
       L"PreDlc parse remote Failed: :"},
      {"DeeplyNestedGateAnswer",
       [](FailedAnswerTest& test) {
         DirectoryAnswer answer;
         // The same nesting in the gate's own answer has no further fallback, so the gate's parse
         // failure is what the box shows.
         answer.raw_text = std::string(5000, '[') + std::string(5000, ']');
         test.mirror_a->SetDirectoryAnswer(answer);
       },
       L"PreDlc parse gate dlcAddr Failed:"},
      {"NextVersionIsTheInstalledOne",
       [](FailedAnswerTest& test) {
         test.NamePreDownloadServers(false);
         test.ServeNextGame("1_0_0", kInstalled);
       },
       L"already the latest"},
      {"NextMapMissingOnEveryServer",
       [](FailedAnswerTest& test) { test.NamePreDownloadServers(true); },
       L"PreDlc Request:7 Failed:"},
      {"AFileFails",
       [](FailedAnswerTest& test) {
         test.NamePreDownloadServers(true);
         test.ServeNextGame("1_0_1", kNext);
         ServerFault fault;
         fault.status = 500;
         // The map and the other files are served normally; c.txt alone answers with status 500,
         // and the box must name it.
         test.next->SetFault("/c.txt", fault);
       },
       L"(c.txt)"},
  };
}

INSTANTIATE_TEST_SUITE_P(PreDownloadFlow,
                         FailedAnswerTest,
                         testing::ValuesIn(FailedAnswerTest::Cases()),
                         CaseWhat());

// One outcome of the poll made while the launcher idles: an offer, no offer, or a download that
// starts by itself because the player had asked for it earlier.
struct IdlePollCase {
  friend void PrintTo(const IdlePollCase& test, std::ostream* out) { *out << test.what; }
  const char* what;
  std::string next_version;
  bool patch_list_served;
  bool wanted;
  Page last_page;
};

class IdlePollTest : public PreDownloadFlowTest,
                     public testing::WithParamInterface<IdlePollCase> {};

TEST_P(IdlePollTest, IdlePollOffersStartsOrDeclinesThePreDownload) {
  const IdlePollCase& test = GetParam();
  NamePreDownloadServers(false);
  // Version 1_0_0 comes with the installed files, so the poll finds nothing newer; any other
  // version comes with kNext.
  ServeNextGame(test.next_version, test.next_version == "1_0_0" ? kInstalled : kNext);
  std::string patch = test.patch_list_served ? ServeNextPatch() : "";
  // Past the poll interval since the clock's start, so the first idle tick polls.
  InstallTestClock(100000000);
  StartWorker();
  LauncherData& data = LauncherData::GetInstance();
  // Set before the game check, so the request is already standing when the first poll runs.
  data.predownload_resume = test.wanted;
  data.StartGameCheck(false, true);
  flow->Settle();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  ASSERT_TRUE(flow->TickUntil([&] {
    // The page alone is not enough: the slot must be empty as well, so that no pre-download is
    // still running when the checks begin.
    std::vector<Page> pages = Pages(flow->Messages(kMsgPreDlcPage));
    return !pages.empty() && pages.back() == test.last_page && !data.predownload_state;
  }));
  flow->Settle();
  EXPECT_TRUE(flow->Boxes().empty());
  // Asked for before: the pre-download reads the map again itself.
  EXPECT_EQ(next->RequestsFor("/version_map.txt").size(), test.wanted ? 2u : 1u);
  if (test.wanted) {
    EXPECT_EQ(Stored(Md5OfText("new c")), "new c");
    return;
  }
  // Nothing was offered, so there is no size to compare.
  if (test.next_version == "1_0_0")
    return;
  // The offer counts what would be downloaded. Whole files give 5 bytes for c.txt and 3005 for
  // a.txt, 3010 in all; with a patch list the patch's size replaces the 3005. The unchanged b.txt
  // adds nothing.
  int64_t expected =
      static_cast<int64_t>(kNext.at("c.txt").size()) +
      static_cast<int64_t>(test.patch_list_served ? patch.size() : kNext.at("a.txt").size());
  EXPECT_EQ(data.predownload_size, expected);
}

INSTANTIATE_TEST_SUITE_P(
    PreDownloadFlow,
    IdlePollTest,
    testing::Values(IdlePollCase{"OfferSizedByWholeFiles", "1_0_1", false, false, {1, 0}},
                    IdlePollCase{"OfferSizedByThePatch", "1_0_1", true, false, {1, 0}},
                    IdlePollCase{"NotNewerThanTheInstalledGame", "1_0_0", false, false, {0, 0}},
                    IdlePollCase{"AskedForBeforeTheDownloadStarts", "1_0_1", false, true, {3, 0}}),
    CaseWhat());

TEST_F(PreDownloadFlowTest, NoInstalledGameIsNeverPolled) {
  // Without its version map the game does not count as installed. The servers are named and the
  // clock is past the interval, so this is the one thing left to hold the poll back.
  std::remove(temp->Join("game/version_map.txt").c_str());
  NamePreDownloadServers(true);
  InstallTestClock(100000000);
  StartWorker();
  StartLauncherCheck();
  flow->Settle();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  // An absent request cannot be waited for, so a fixed number of idle ticks stands in for the
  // wait.
  for (int i = 0; i < 20; ++i)
    flow->Tick();
  EXPECT_EQ(mirror_a->RequestsFor("/pre_download").size(), 0u);
}

// A poll asks for the next version's servers again while a download is using them. The sixth file
// starts only after that poll, so it would go astray if the poll disturbed the server list.
TEST_F(PreDownloadFlowTest, IdlePollDuringTheDownloadLeavesItsServersAlone) {
  // Six new files: five start at once, the sixth waits until the stalled first one ends.
  FileSet next_files = kInstalled;
  for (int i = 1; i <= 6; ++i)
    next_files["n" + std::to_string(i) + ".txt"] = "new file " + std::to_string(i);
  NamePreDownloadServers(true);
  ServeNextGame("1_0_1", next_files);
  ServerFault stall;
  stall.stall_after = 0;
  next->SetFault("/n1.txt", stall);
  // A low start value, unlike in the tests above, so that the poll does not come due before the
  // clock is advanced.
  InstallTestClock(1000);
  StartWorker();
  LauncherData& data = LauncherData::GetInstance();
  data.StartGameCheck(false, true);
  flow->Settle();
  ASSERT_TRUE(flow->TickUntilState(kStateEnterGame));
  data.predownload_resume = true;
  data.StartPreDownload();
  flow->Settle();
  // Ticks until the first file hangs, which keeps the download open for the poll to meet.
  ASSERT_TRUE(flow->TickUntil([this] { return next->WaitForStalls(1, 0); }));

  // The poll comes due while the sixth file waits.
  AdvanceTestClock(31 * 60 * 1000);
  flow->Tick();
  // One query came from the pre-download's start and the other from the poll. Without the second,
  // the rest of the test would prove nothing.
  EXPECT_EQ(mirror_a->RequestsFor("/pre_download").size(), 2u);
  // Frees the first file's place, so the sixth can start with the servers as the poll left them.
  next->ReleaseStalls();
  ASSERT_TRUE(flow->TickUntil([] { return !LauncherData::GetInstance().predownload_state; }));
  flow->Settle();

  EXPECT_TRUE(flow->Boxes().empty());
  for (int i = 1; i <= 6; ++i) {
    const std::string& content = next_files.at("n" + std::to_string(i) + ".txt");
    EXPECT_EQ(Stored(Md5OfText(content)), content) << i;
  }
  // The sixth file must not have been asked of the ordinary servers.
  EXPECT_EQ(RequestCount("/n6.txt"), 0u);
  EXPECT_EQ(Stored("predownload_version_map.txt"), MapText("1_0_1", next_files));
}
