// Requests and answers over a scripted peer: ids, completion callbacks on the runtime thread,
// events, refused messages and the end of the pipe.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "platform/cef/devtools_connection.h"
#include "platform/cef/devtools_json.h"
#include "platform/cef/runtime_thread.h"
#include "tests/platform/cef/fake_devtools_peer.h"

namespace cef_engine {
namespace {

// Plays both ends of the connection: the peer answers or sends raw bytes, and the connection hands
// replies, events and the close notice to the runtime thread through the posting function it was
// given. The thread starts before the connection that posts to it, and the connection is destroyed
// before the thread stops. Test bodies run on their own thread and block on futures, so a callback
// that never comes hangs a test rather than failing it.
class DevToolsConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thread_.Start();
    connection_ = std::make_unique<DevToolsConnection>(
        peer_.launcher_writes(), peer_.launcher_reads(),
        [this](std::function<void()> task) { thread_.Post(std::move(task)); });
    connection_->Start(
        [this](const DevToolsEvent& event) {
          EXPECT_TRUE(thread_.IsCurrent());
          events_.set_value(event);
        },
        [this] { closed_.set_value(); });
  }
  void TearDown() override {
    connection_.reset();
    thread_.Stop();
  }

  // The callback is a copyable std::function and a promise can only be moved, so the promise sits
  // behind a shared pointer. The callback's copy also keeps it alive after this method has
  // returned.
  std::future<DevToolsReply> SendWithReply(const std::string& method, int* id = nullptr) {
    auto reply = std::make_shared<std::promise<DevToolsReply>>();
    int sent =
        connection_->Send(method, Json::Value(), "S1", [this, reply](const DevToolsReply& r) {
          EXPECT_TRUE(thread_.IsCurrent());
          reply->set_value(r);
        });
    if (id)
      *id = sent;
    return reply->get_future();
  }

  FakeDevToolsPeer peer_;
  RuntimeThread thread_;
  std::unique_ptr<DevToolsConnection> connection_;
  // A promise takes one value, so a test can let one event through; a second would make set_value
  // throw on the runtime thread.
  std::promise<DevToolsEvent> events_;
  std::promise<void> closed_;
};

TEST_F(DevToolsConnectionTest, ARequestCarriesItsIdSessionAndGetsItsAnswer) {
  peer_.SetResult("Browser.getVersion", [] {
    Json::Value result;
    result["product"] = "Engine/1";
    return result;
  }());
  int id = 0;
  std::future<DevToolsReply> reply = SendWithReply("Browser.getVersion", &id);
  PeerRequest request = peer_.WaitFor("Browser.getVersion");
  EXPECT_EQ(request.id, id);
  EXPECT_EQ(request.session_id, "S1");
  DevToolsReply answer = reply.get();
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.result["product"].asString(), "Engine/1");
}

TEST_F(DevToolsConnectionTest, AnErrorAnswerFailsTheRequestWithItsMessage) {
  peer_.Hold("Page.navigate");
  std::future<DevToolsReply> reply = SendWithReply("Page.navigate");
  peer_.ReplyError(peer_.WaitFor("Page.navigate").id, "Cannot navigate");
  DevToolsReply answer = reply.get();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "Cannot navigate");
}

TEST_F(DevToolsConnectionTest, BadMessagesAreCountedAndTheNextEventStillArrives) {
  // One object, the params object and 5000 arrays make 5002 levels.
  std::string deep = "{\"method\":\"x\",\"params\":{\"a\":" + std::string(5000, '[') +
                     std::string(5000, ']') + "}}";
  // The explicit length keeps the closing NUL: eight characters and the NUL make nine. A plain
  // literal would stop before it.
  peer_.SendRaw(std::string("not json\0", 9));
  peer_.SendRaw(std::string("[1]\0", 4));
  peer_.SendRaw(deep + std::string(1, '\0'));
  // Well-formed, but no request with this id is waiting.
  peer_.SendRaw(std::string("{\"id\":99999,\"result\":{}}\0", 25));
  peer_.SendRaw(std::string("{\"method\":7}\0", 13));
  peer_.SendEvent("Page.loadEventFired", Json::Value(Json::objectValue), "S2");
  DevToolsEvent event = events_.get_future().get();
  EXPECT_EQ(event.method, "Page.loadEventFired");
  EXPECT_EQ(event.session_id, "S2");
  // The event followed the five bad messages on the same pipe, so they have been counted by the
  // time it arrives.
  EXPECT_EQ(connection_->refused_messages(), 5);
}

TEST_F(DevToolsConnectionTest, AnOversizeMessageIsSkippedWithoutBreakingThePipe) {
  // The filler alone is as long as the cap, so the JSON around it takes the message over.
  std::string huge = "{\"method\":\"x\",\"params\":{\"s\":\"" + std::string(kMaxMessageBytes, 'x') +
                     "\"}}" + std::string(1, '\0');
  std::thread writer([&] {
    peer_.SendRaw(huge);
    peer_.SendEvent("Page.frameStoppedLoading", Json::Value(Json::objectValue));
  });
  writer.join();
  EXPECT_EQ(events_.get_future().get().method, "Page.frameStoppedLoading");
  EXPECT_EQ(connection_->refused_messages(), 1);
}

TEST_F(DevToolsConnectionTest, TheEndOfThePipeFailsWaitingRequestsAndIsReported) {
  peer_.Hold("Browser.close");
  std::future<DevToolsReply> reply = SendWithReply("Browser.close");
  // Once the peer has the request, it is certain to be outstanding when the pipe ends.
  peer_.WaitFor("Browser.close");
  peer_.Disconnect();
  closed_.get_future().get();
  EXPECT_FALSE(reply.get().ok);
  // A request made after the end still gets its callback, with ok false, so callers are not left
  // waiting.
  std::future<DevToolsReply> late = SendWithReply("Browser.getVersion");
  EXPECT_FALSE(late.get().ok);
}

}  // namespace
}  // namespace cef_engine
