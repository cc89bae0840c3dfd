// The state base: routing of completions, the address builders, the error box's detail line and
// taking files from the pre-download store.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/data/launcher_data.h"
#include "launcher/system/device_id.h"
#include "launcher/update/download_files_state.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/enter_game_state.h"
#include "launcher/update/state.h"
#include "tests/launcher/update/update_flow_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_flow_harness.h"

namespace {

// A state with any id that remembers which completions reached it.
class ProbeState : public State {
 public:
  // The id is free to choose, so a probe can pose as whichever state a test needs; the mode goes
  // on to the State base, which BuildPatchUrl and the error box work from.
  ProbeState(int id, int mode) : State(mode), id_(id) {}
  int GetId() const override { return id_; }
  void Enter(State*) override {}
  void Tick() override {}
  void Leave(State*) override {}
  // Each callback appends its word and a blank, so the string shows the order of the calls as well
  // as which of them arrived.
  void OnFileDone(int, const std::string&, const std::string&) override { heard += "file "; }
  void OnRequestDone(int, const std::string&, const char*, int, const std::string&) override {
    heard += "request ";
  }
  void OnProbeDone(int, const std::string&, bool, const std::string&) override {
    heard += "probe ";
  }

  std::string heard;

 private:
  int id_;
};

// The cast matters: isspace on a negative char, such as a byte of a multi-byte letter, is
// undefined.
std::string WithoutBlanks(std::string text) {
  std::string kept;
  for (char c : text) {
    if (!isspace(static_cast<unsigned char>(c)))
      kept.push_back(c);
  }
  return kept;
}

class UpdateStateTest : public ::testing::Test {
 protected:
  // The last installed probe may still be current, so it is replaced by no state first and the
  // retired states are deleted after that. Both steps run on the worker, where Install put the
  // probe in place, and flow still exists here because members are destroyed after TearDown.
  void TearDown() override {
    flow.OnWorker([] {
      LauncherData& data = LauncherData::GetInstance();
      data.ChangeState(nullptr);
      data.DeleteRetiredStates();
    });
  }

  // Installs a probe state as current on the worker and returns it.
  ProbeState* Install(int id, int mode) {
    // LauncherData takes over the probe and no test deletes it. The returned pointer is good until
    // DeleteRetiredStates runs after a change of state.
    ProbeState* state = new ProbeState(id, mode);
    flow.OnWorker([state] { LauncherData::GetInstance().ChangeState(state); });
    return state;
  }

  UpdateFlowHarness flow;
};

}  // namespace

// A completion carries the id of the state that asked for it. When the flow has moved on, as from
// kStateDownloadFiles to kStateException, the late answer has to be dropped and not given to the
// state that is current by then.
TEST_F(UpdateStateTest, CompletionsReachOnlyTheStateThatAsked) {
  struct Case {
    int current;
    int user;
    std::string heard;
  };
  for (const Case& test : {Case{kStateDownloadFiles, kStateDownloadFiles, "file request probe "},
                           Case{kStateException, kStateDownloadFiles, ""},
                           Case{kStatePrepare, kStateRequestRemote, ""}}) {
    SCOPED_TRACE(test.current);
    ProbeState* state = Install(test.current, kUpdateModeGame);
    std::string heard;
    // Delivery, copy and deletion are one task for the worker. The heard text is copied before the
    // state changes because DeleteRetiredStates ends the probe's life, and the pointer must not be
    // read after that.
    flow.OnWorker([&] {
      OnStateFileDone(test.user, 0, "a", "");
      OnStateRequestDone(test.user, 0, "a", "{}", 2, "");
      OnStateProbeDone(test.user, 0, "a", true, "");
      heard = state->heard;
      LauncherData::GetInstance().ChangeState(nullptr);
      LauncherData::GetInstance().DeleteRetiredStates();
    });
    EXPECT_EQ(heard, test.heard);
  }
}

// The probe has the same id as the sender in each round, so the samples are refused because of
// which state it is, not because the sender is out of date.
TEST_F(UpdateStateTest, SpeedSamplesCountOnlyWhileFilesDownload) {
  for (int id : {kStateDownloadFiles, kStateRequestRemote, kStatePreDownload}) {
    SCOPED_TRACE(id);
    Install(id, kUpdateModeGame);
    size_t before = 0, after = 0;
    flow.OnWorker([&] {
      DownloadManager& manager = DownloadManager::GetInstance();
      before = manager.speed_samples.size();
      OnStateSpeed(id, 1000.0);
      after = manager.speed_samples.size();
    });
    // The manager is shared and keeps samples from earlier rounds, so growth is compared and not
    // an absolute count.
    EXPECT_EQ(after > before, id == kStateDownloadFiles);
  }
}

// Without a gate key the address uses WIN10_ followed by the game version, which may be empty. A
// gate key replaces that whole part, so the third row has no 1_2_3 in its address, and "PC KEY\t7"
// is sent as PCKEY7. The qa flag comes last, after the udid.
TEST_F(UpdateStateTest, GateAddressDropsWhiteSpaceAndNamesTheInstalledVersion) {
  struct Case {
    std::string gate_key;
    std::string game_version;
    bool qa;
    std::string before_udid;
    std::string after_udid;
  };
  const std::vector<Case> cases = {
      {"", "", false, "get/urls?key=WIN10_", ""},
      {"", "1_2_3", true, "get/urls?key=WIN10_1_2_3", "&is_qa=true"},
      {"PC KEY\t7", "1_2_3", false, "get/urls?key=PCKEY7", ""},
  };
  LauncherData& data = LauncherData::GetInstance();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.gate_key);
    data.gate_key = test.gate_key;
    data.qa_gate = test.qa;
    data.game_version = test.game_version;
    EXPECT_EQ(BuildGateUrl(),
              test.before_udid + "&udid=" + WithoutBlanks(GetDeviceId()) + test.after_udid);
  }
  // LauncherData is one object for the whole process, so the fields are emptied again for the
  // tests that follow.
  data.gate_key.clear();
  data.qa_gate = false;
  data.game_version.clear();
  EXPECT_EQ(BuildPreDownloadUrl(), "pre_download?udid=" + WithoutBlanks(GetDeviceId()));
}

TEST_F(UpdateStateTest, PatchAddressNamesTheInstalledVersionOfTheMode) {
  struct Case {
    int mode;
    std::string launcher_version;
    std::string game_version;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {kUpdateModeLauncher, "1.0.6.5", "2_0_0", "patchs/1_0_6_5/patch_list.txt"},
      {kUpdateModeGame, "1.0.6.5", "1_2_3", "patchs/1_2_3/patch_list.txt"},
      {kUpdateModeLauncher, "", "", "patchs//patch_list.txt"},
  };
  LauncherData& data = LauncherData::GetInstance();
  for (const Case& test : cases) {
    data.launcher_version = test.launcher_version;
    data.game_version = test.game_version;
    // This probe is never made current, so it can live on the stack; the address depends on its
    // mode and the shared versions alone.
    ProbeState state(kStatePrepare, test.mode);
    EXPECT_EQ(state.BuildPatchUrl("patch_list.txt"), test.expected);
  }
  data.launcher_version = "1.0.0";
  data.game_version.clear();
}

// The detail line is put together from parts that can be absent. A code other than 0 stands on a
// line of its own before the text, and a detail that is not empty follows in parentheses: -2,
// "Request Failed:timeout" and "version_map.txt" give two lines, while code 0 without a detail
// gives the bare text.
TEST_F(UpdateStateTest, ErrorBoxDetailLineCarriesCodeTextAndDetail) {
  struct Case {
    int code;
    std::string text;
    std::string detail;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {-2, "Request Failed:timeout", "version_map.txt",
       L"-2\nRequest Failed:timeout(version_map.txt)"},
      {0, "Invalid DlcAddr", "", L"Invalid DlcAddr"},
      {0, "Parse Failed:", "{", L"Parse Failed:({)"},
  };
  for (const Case& test : cases) {
    ProbeState state(kStateException, kUpdateModeGame);
    state.error_code = test.code;
    state.error_text = test.text;
    state.error_detail = test.detail;
    flow.OnWorker([&] { state.ShowErrorBox(L"STRING_CANCEL", L"STRING_ERROR_RETRY", nullptr); });
    flow.Settle();
    std::vector<ShownBox> boxes = flow.Boxes();
    ASSERT_FALSE(boxes.empty());
    // The newest box is the one looked at, so boxes recorded for earlier rows do not matter.
    EXPECT_EQ(boxes.back().detail_text, test.expected);
    EXPECT_EQ(boxes.back().content_id, L"STRING_ERROR_UPDATE");
    EXPECT_TRUE(LauncherData::GetInstance().update_blocked);
  }
}

// The resting state lets the worker sleep exactly until the first of its timers that Tick would
// act on; a queued post or a due timer means work at the next tick.
TEST(EnterGameStateIdleTest, SleepsUntilTheFirstTimerTickActsOn) {
  struct Case {
    const char* what;
    uint32_t now;
    int poll_phase;
    bool game_known;
    bool queued_post;
    // With now at 1000 the poll is 400 away, the launcher check 900 and the reload 1100, and the
    // nearest one that counts wins. No known game takes the poll out, which leaves 900; a poll in
    // flight takes out the launcher check too, which leaves 1100. A time already reached gives 0
    // and must not wrap around in the unsigned subtraction: at 1500 the poll was due 100 earlier.
    uint32_t idle;
  } cases[] = {
      {"the poll comes first", 1000, 0, true, false, 400},
      {"without a game the poll waits", 1000, 0, false, false, 900},
      {"a poll in flight leaves only the reload", 1000, 3, true, false, 1100},
      {"a queued post goes at the next tick", 1000, 0, true, true, 0},
      {"a timer past due", 1500, 0, true, false, 0},
      {"the reload alone past due", 2100, 3, true, false, 0},
  };
  LauncherData& data = LauncherData::GetInstance();
  DownloadManager& manager = DownloadManager::GetInstance();
  for (const Case& c : cases) {
    EnterGameState state;
    state.refresh_interval = 1200;  // reload due at 2100
    state.update_interval = 1000;   // launcher check due at 1900
    state.poll_interval = 500;      // poll due at 1400
    state.poll_phase = c.poll_phase;
    // These ticks are globals and not members of the state, so a new EnterGameState does not reset
    // them; they are set for each row and put back to 0 at the end.
    LastReloadTick = 900;
    LastLauncherCheckTick = 900;
    LastPollTick = 900;
    {
      // The inner scope gives the lock back before IdleMilliseconds is called.
      std::lock_guard<std::recursive_mutex> guard(data.lock);
      data.game_version = c.game_known ? "1.0.0" : "";
    }
    // A post left from an earlier row would make the later rows answer 0 for the wrong reason.
    manager.queued_posts.clear();
    if (c.queued_post)
      manager.queued_posts["http://127.0.0.1:9/track"].push_back("{}");
    EXPECT_EQ(state.IdleMilliseconds(c.now), c.idle) << c.what;
  }
  manager.queued_posts.clear();
  LastReloadTick = LastLauncherCheckTick = LastPollTick = 0;
  std::lock_guard<std::recursive_mutex> guard(data.lock);
  data.game_version.clear();
}

TEST(TakePreDownloadedFileTest, MovesWhatTheStoreHoldsAndResumesWhatItLacks) {
  const std::string md5 = Md5OfText("stored bytes");
  const std::string side = "{\"md5\": \"" + md5 + "\"}";
  const std::string other_side = "{\"md5\": \"" + Md5OfText("other") + "\"}";
  struct Case {
    const char* name;
    bool stored;
    bool stored_partial;
    const char* target;       // null: missing
    const char* target_side;  // null: missing
    // False in each row here; the digest check has its own test below.
    bool predlc_check;
    bool taken;
    std::string target_after;
    bool target_side_after;
    bool stored_after;
  };
  // A target with a .cfg is unfinished and gives way to a complete stored file, whichever digest
  // its .cfg names. A partial stored file does not replace a partial target of the same digest,
  // and both stay. A target without a .cfg counts as finished: it is left alone and the stored
  // file is kept.
  const std::vector<Case> cases = {
      {"nothing stored", false, false, nullptr, nullptr, false, false, "", false, false},
      {"complete, no target", true, false, nullptr, nullptr, false, true, "stored bytes", false,
       false},
      {"partial, no target", true, true, nullptr, nullptr, false, false, "stored bytes", true,
       false},
      {"complete over own partial", true, false, "part", "same", false, true, "stored bytes", false,
       false},
      {"partial beside own partial", true, true, "part", "same", false, false, "part", true, true},
      {"complete over other partial", true, false, "part", "other", false, true, "stored bytes",
       false, false},
      {"target without side file", true, false, "whole", nullptr, false, false, "whole", false,
       true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir temp;
    std::string store = temp.Join("store");
    std::string update = temp.Join("update");
    // The placeholder creates the folder. The subfolder dir is not created in the rows without a
    // target, so the move has to make it.
    temp.WriteFile("update/.keep", "");
    temp.WriteFile("store/.keep", "");
    if (test.stored)
      temp.WriteFile("store/" + md5, "stored bytes");
    if (test.stored_partial)
      temp.WriteFile("store/" + md5 + ".cfg", side);
    if (test.target)
      temp.WriteFile("update/dir/f.bin", test.target);
    if (test.target_side)
      temp.WriteFile("update/dir/f.bin.cfg",
                     std::string(test.target_side) == "same" ? side : other_side);
    LauncherData::GetInstance().predlc_check = test.predlc_check;
    EXPECT_EQ(TakePreDownloadedFile(store, update, "dir/f.bin", md5), test.taken);
    // A missing target is read as empty text, which lets one expected string cover both cases.
    EXPECT_EQ(temp.Exists("update/dir/f.bin") ? temp.ReadFile("update/dir/f.bin") : "",
              test.target_after);
    EXPECT_EQ(temp.Exists("update/dir/f.bin.cfg"), test.target_side_after);
    EXPECT_EQ(temp.Exists("store/" + md5), test.stored_after);
  }
  LauncherData::GetInstance().predlc_check = false;
}

TEST(TakePreDownloadedFileTest, ChecksTheDigestOfATakenFileWhenAsked) {
  TempDir temp;
  const std::string md5 = Md5OfText("expected bytes");
  temp.WriteFile("update/.keep", "");
  temp.WriteFile("store/" + md5, "corrupted bytes");
  // The stored name is the digest of "expected bytes" but the content differs, which is noticed
  // only with this flag on. The flag is shared by the process, and EXPECT rather than ASSERT lets
  // the test go on to reset it after a failure.
  LauncherData::GetInstance().predlc_check = true;
  EXPECT_FALSE(TakePreDownloadedFile(temp.Join("store"), temp.Join("update"), "f.bin", md5));
  LauncherData::GetInstance().predlc_check = false;
}
