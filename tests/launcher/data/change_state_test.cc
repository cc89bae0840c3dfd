#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/data/launcher_data.h"
#include "launcher/data/state_base.h"

namespace {

// A state that writes what happens to it into a shared journal.
class JournalState : public State {
 public:
  JournalState(int id, int mode, const char* name, std::vector<std::string>* journal)
      : State(mode), id_(id), name_(name), journal_(journal) {}
  ~JournalState() override { journal_->push_back(name_ + " deleted"); }

  int GetId() const override { return id_; }
  void Enter(State*) override { journal_->push_back(name_ + " entered"); }
  void Leave(State*) override { journal_->push_back(name_ + " left"); }
  void Tick() override {
    if (on_tick)
      on_tick();
    journal_->push_back(name_ + " ticked");
  }

  std::function<void()> on_tick;

 private:
  int id_;
  std::string name_;
  std::vector<std::string>* journal_;
};

TEST(ChangeState, SameIdAndModeIsRefusedUnentered) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeGame, "first", &journal));
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeGame, "second", &journal));
  EXPECT_EQ(journal, (std::vector<std::string>{"first entered", "second deleted"}));
  EXPECT_EQ(data.current_state_id, kStatePrepare);
  EXPECT_EQ(data.current_state_mode, kUpdateModeGame);
}

TEST(ChangeState, SameIdOtherModeReplacesAndTheOldOneOutlivesTheCall) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeLauncher, "launcher", &journal));
  data.ChangeState(new JournalState(kStatePrepare, kUpdateModeGame, "game", &journal));
  EXPECT_EQ(journal,
            (std::vector<std::string>{"launcher entered", "launcher left", "game entered"}));
  data.DeleteRetiredStates();
  EXPECT_EQ(journal.back(), "launcher deleted");
  EXPECT_EQ(data.current_state_mode, kUpdateModeGame);
}

// The pre-download state ends itself from its own Tick: it must outlive that Tick.
TEST(ChangeState, APreDownloadStateRetiringItselfOutlivesItsTick) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  auto state = std::make_unique<JournalState>(kStatePreDownload, kUpdateModeGame, "pre", &journal);
  state->on_tick = [&data] { data.RetirePreDownloadState(); };
  data.predownload_state = std::move(state);
  data.predownload_phase = PreDownloadPhase::kDownloading;
  data.predownload_state->Tick();
  EXPECT_EQ(journal, (std::vector<std::string>{"pre left", "pre ticked"}));
  EXPECT_FALSE(data.predownload_state);
  EXPECT_EQ(data.predownload_phase, PreDownloadPhase::kIdle);
  data.DeleteRetiredStates();
  EXPECT_EQ(journal.back(), "pre deleted");
  data.RetirePreDownloadState();  // an empty slot: nothing
  EXPECT_EQ(journal.size(), 3u);
}

TEST(ChangeState, NullClearsThePublishedWords) {
  std::vector<std::string> journal;  // outlives the states that write into it
  LauncherData data;
  data.ChangeState(nullptr);  // nothing to nothing
  EXPECT_EQ(data.current_state_id, -1);
  data.ChangeState(new JournalState(kStateEnterGame, kUpdateModeGame, "idle", &journal));
  EXPECT_EQ(data.current_state_id, kStateEnterGame);
  data.ChangeState(nullptr);
  EXPECT_EQ(data.current_state_id, -1);
  EXPECT_EQ(data.current_state_mode, 0);
  EXPECT_EQ(journal.back(), "idle left");
}

TEST(ChangeState, ConstructingAStateClearsTheBlock) {
  LauncherData& data = LauncherData::GetInstance();
  data.update_blocked = true;
  std::vector<std::string> journal;
  JournalState state(kStateException, kUpdateModeGame, "x", &journal);
  EXPECT_FALSE(data.update_blocked);
}

}  // namespace
