/*
 * Drives the download manager against two test mirrors and checks what lands on disk, which ranges
 * were asked for and what was reported. A typical test publishes patterned content and gets its
 * MD5 back, starts a download, waits until the expected number of results has been recorded, then
 * compares file, requests and result. Tests that need a moment in the middle of a transfer call
 * Tick themselves and look at the manager's counters. The manager is a single shared instance, so
 * tests that loop over cases put the results, recorded requests and local file back to a known
 * state before each round.
 */
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/json_util.h"
#include "launcher/update/download_manager.h"
#include "tests/launcher/update/download_fixture.h"

namespace {

class ChunkedDownloadTest : public DownloadFixture {
 protected:
  // Every call reaches the same instance, so counters such as downloaded_bytes and the pause state
  // carry over from one download to the next within a test.
  DownloadManager& manager() { return DownloadManager::GetInstance(); }

  // An empty md5 asks for a transfer without a digest check. The user value comes back unchanged
  // in the result, which lets a test tell several downloads apart.
  void Download(const std::string& name, const std::string& md5, int64_t size, int user = 7) {
    manager().DownloadFile(name, LocalPath(name), md5, size, OnFileDone, nullptr, user, 0, 0);
  }

  // Every request both mirrors received for the file.
  size_t RequestCount(const std::string& name) {
    // Retries and failover both show up in this sum, so a count of 0 proves that the network was
    // not touched at all.
    return mirror_a->RequestsFor("/" + name).size() + mirror_b->RequestsFor("/" + name).size();
  }
};

TEST_F(ChunkedDownloadTest, SplitsAtThirtyTwoMebibytesAndVerifies) {
  // One byte more than a chunk is the smallest file that splits: 33554433 bytes give chunk 0 with
  // bytes 0 to 33554431 and chunk 1 with the single byte 33554432. Range ends are inclusive.
  std::string content = PatternBytes(kChunkSize + 1, 1);
  std::string md5 = Publish("big.bin", content);
  manager().total_bytes = static_cast<int64_t>(content.size());
  Download("big.bin", md5, static_cast<int64_t>(content.size()));
  ASSERT_TRUE(RunUntilReported(1));

  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(results[0].message, "");
  EXPECT_EQ(results[0].user, 7);
  EXPECT_EQ(ReadLocal("big.bin"), content);
  // The resume file sits beside the download under the same name plus .cfg and must be gone once
  // the file has been verified.
  EXPECT_FALSE(LocalExists("big.bin.cfg"));
  std::vector<std::string> ranges = RangesAsked(*mirror_a, "big.bin");
  // The chunks are separate requests whose arrival order is not fixed, so the ranges are sorted
  // before they are compared.
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-33554431", "bytes=33554432-33554432"}));
  EXPECT_EQ(manager().downloaded_bytes, kChunkSize + 1);
  std::vector<PostedMessage> progress = MessagesWithId(kMsgDownloadProgress);
  ASSERT_FALSE(progress.empty());
  // The caller set total_bytes to the size of this one file, so at the end the amount done and the
  // total agree and both parameters of the last message carry 33554433.
  EXPECT_EQ(progress.back().wparam, static_cast<WPARAM>(kChunkSize + 1));
  EXPECT_EQ(progress.back().lparam, kChunkSize + 1);
}

TEST_F(ChunkedDownloadTest, NamesThatAreNotUrlSafeAreAskedForByTheirOwnName) {
  // A space, a hash, a percent sign with a question mark, and UTF-8 bytes outside ASCII would each
  // break or cut short a request path if they went out unescaped. The third name also needs a
  // local subfolder.
  const std::vector<std::string> names = {"a b.txt", "a#b.txt", "dir x/100%?.txt",
                                          "\xc3\xa9t\xc3\xa9.txt"};
  for (size_t i = 0; i < names.size(); ++i) {
    // Length and seed both depend on the index (1000 to 1003 bytes, seeds 0 to 3), so a file saved
    // under another's name would fail the comparison below.
    std::string content = PatternBytes(1000 + i, static_cast<uint32_t>(i));
    Download(names[i], Publish(names[i], content), static_cast<int64_t>(content.size()),
             static_cast<int>(i));
  }
  ASSERT_TRUE(RunUntilReported(names.size()));
  for (const FileResult& result : results) {
    SCOPED_TRACE(result.url_path);
    EXPECT_EQ(result.code, 0) << result.message;
  }
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(ReadLocal(names[i]), PatternBytes(1000 + i, static_cast<uint32_t>(i)));
}

// The boundary from below: with exactly 33554432 bytes the last offset is 33554431, and no empty
// second chunk may be requested.
TEST_F(ChunkedDownloadTest, ExactChunkSizeIsOneRequest) {
  std::string content = PatternBytes(kChunkSize, 2);
  std::string md5 = Publish("exact.bin", content);
  Download("exact.bin", md5, kChunkSize);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(RangesAsked(*mirror_a, "exact.bin"), (std::vector<std::string>{"bytes=0-33554431"}));
}

TEST_F(ChunkedDownloadTest, EmptyFileIsCreatedWithoutRequest) {
  // The result is checked straight after the call with no tick in between, so a file of size zero
  // must be finished inside DownloadFile itself. The local path uses backslashes and names folders
  // that the download has to create.
  manager().DownloadFile("empty.bin", "deep\\folder\\empty.bin", "", 0, OnFileDone, nullptr, 3, 0,
                         0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].code, 0);
  EXPECT_TRUE(LocalExists("deep/folder/empty.bin"));
  EXPECT_EQ(ReadLocal("deep/folder/empty.bin"), "");
  EXPECT_TRUE(mirror_a->Requests().empty());
}

TEST_F(ChunkedDownloadTest, NoMirrorsFailsAtOnce) {
  // With no server to choose from, the failure is reported through the callback before
  // DownloadFile returns, not on a later tick.
  manager().current_servers.clear();
  Download("a.bin", "", 10);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].code, -1);
  EXPECT_EQ(results[0].message, "DownloadFile URL is empty");
}

TEST_F(ChunkedDownloadTest, CompleteFileWithoutResumeFileIsNotFetched) {
  std::string content = PatternBytes(5000, 3);
  std::string md5 = Publish("done.bin", content);
  // The right bytes are already on disk and no .cfg marks them as partial. The file is then
  // accepted during the call, and its 5000 bytes still count as downloaded so that overall
  // progress adds up.
  temp->WriteFile("launcher/done.bin", content);
  Download("done.bin", md5, 5000);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(manager().downloaded_bytes, 5000);
  EXPECT_EQ(RequestCount("done.bin"), 0u);
}

TEST_F(ChunkedDownloadTest, EmptyMd5IsOneUncheckedTransferWithoutResumeFile) {
  std::string content = PatternBytes(70000, 4);
  Publish("plain.bin", content);
  Download("plain.bin", "", 70000);
  // Checked once before the transfer runs and again after it, because a resume file must not
  // appear at any point when there is no MD5 to tie it to.
  EXPECT_FALSE(LocalExists("plain.bin.cfg"));
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(ReadLocal("plain.bin"), content);
  EXPECT_FALSE(LocalExists("plain.bin.cfg"));
  EXPECT_EQ(RangesAsked(*mirror_a, "plain.bin"), (std::vector<std::string>{"bytes=0-69999"}));
}

TEST_F(ChunkedDownloadTest, ExtraWebParameterCarriesTheTick) {
  LauncherData::GetInstance().use_web_extra_param = true;
  Publish("tick.bin", "abc");
  Download("tick.bin", "", 3);
  ASSERT_TRUE(RunUntilReported(1));
  LauncherData::GetInstance().use_web_extra_param = false;
  EXPECT_EQ(results[0].code, 0);
  std::vector<RecordedRequest> asked = mirror_a->RequestsFor("/tick.bin");
  ASSERT_EQ(asked.size(), 1u);
  // The emptiness check is needed as well as the digit check: find_first_not_of also returns npos
  // for an empty string.
  std::string tick = asked[0].Param("t");
  EXPECT_FALSE(tick.empty());
  EXPECT_EQ(tick.find_first_not_of("0123456789"), std::string::npos) << tick;
}

TEST_F(ChunkedDownloadTest, FreshDownloadTruncatesOlderLongerFile) {
  std::string content = PatternBytes(1000, 5);
  std::string md5 = Publish("short.bin", content);
  // The old file is 4000 bytes longer than the new one. If it were only overwritten from the
  // start, those trailing bytes would survive and the comparison would fail.
  temp->WriteFile("launcher/short.bin", PatternBytes(5000, 6));
  Download("short.bin", md5, 1000);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(ReadLocal("short.bin"), content);
}

// A resume file as an interrupted run leaves it: chunk 0 half written, chunk 1 complete.
std::string ResumeText(const std::string& md5, int64_t begin0) {
  // begin is the next byte still to fetch and end the last byte of the chunk, so a finished chunk
  // has begin one past end, as in 33554433 and 33554432. The ranges fit a file of kChunkSize + 1
  // bytes.
  return "{\"md5\": \"" + md5 + "\", \"infoList\": [" +
         "{\"index\": 0, \"begin\": " + std::to_string(begin0) + ", \"end\": 33554431}," +
         "{\"index\": 1, \"begin\": 33554433, \"end\": 33554432}]}";
}

TEST_F(ChunkedDownloadTest, ResumesOnlyOpenRangesFromRecordedOffsets) {
  std::string content = PatternBytes(kChunkSize + 1, 7);
  std::string md5 = Publish("resume.bin", content);
  const int64_t begin0 = 1000000;
  std::string partial = content;
  // The unfetched part of chunk 0 is zeroed, so the final comparison passes only if the bytes from
  // 1000000 on were really downloaded. The last byte, which is chunk 1, stays in place.
  std::fill(partial.begin() + begin0, partial.begin() + kChunkSize, '\0');
  temp->WriteFile("launcher/resume.bin", partial);
  temp->WriteFile("launcher/resume.bin.cfg", ResumeText(md5, begin0));

  Download("resume.bin", md5, kChunkSize + 1);
  // Bytes recorded as done are counted as soon as the download is accepted: 1000000 from chunk 0
  // and 1 from chunk 1.
  EXPECT_EQ(manager().downloaded_bytes, begin0 + 1);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(RangesAsked(*mirror_a, "resume.bin"),
            (std::vector<std::string>{"bytes=1000000-33554431"}));
  EXPECT_EQ(ReadLocal("resume.bin"), content);
  EXPECT_FALSE(LocalExists("resume.bin.cfg"));
}

TEST_F(ChunkedDownloadTest, StaleOrBrokenResumeFilesStartAnew) {
  struct Case {
    const char* name;
    std::string resume;
  };
  std::string content = PatternBytes(3000, 8);
  std::string md5 = Publish("stale.bin", content);
  // Each text must be rejected as a whole. The end in the fourth case is above the int64 maximum
  // of 9223372036854775807, so reading it must not throw or wrap into a range that looks valid. In
  // the second case the only chunk claims to be complete although the bytes on disk are wrong.
  const std::vector<Case> cases = {
      {"another md5", ResumeText(std::string(32, 'a'), 10)},
      {"no open range", "{\"md5\": \"" + md5 +
                            "\", \"infoList\": [{\"index\": 0, \"begin\": 3000, "
                            "\"end\": 2999}]}"},
      {"range past the file", "{\"md5\": \"" + md5 +
                                  "\", \"infoList\": [{\"index\": 0, \"begin\": "
                                  "10, \"end\": 99999}]}"},
      {"end past any size", "{\"md5\": \"" + md5 +
                                "\", \"infoList\": [{\"index\": 0, \"begin\": "
                                "10, \"end\": 9999777777777777779}]}"},
      {"text for a number", "{\"md5\": \"" + md5 +
                                "\", \"infoList\": [{\"index\": 0, \"begin\": "
                                "\"x\", \"end\": 2999}]}"},
      {"not json", "{\"md5\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    mirror_a->ClearRequests();
    // The previous round left the correct file behind. Wrong bytes of the same length replace it,
    // so neither the size nor leftover content can make the download look finished.
    temp->WriteFile("launcher/stale.bin", PatternBytes(3000, 9));
    temp->WriteFile("launcher/stale.bin.cfg", c.resume);
    Download("stale.bin", md5, 3000);
    ASSERT_TRUE(RunUntilReported(1));
    EXPECT_EQ(results[0].code, 0);
    EXPECT_EQ(ReadLocal("stale.bin"), content);
    EXPECT_EQ(RangesAsked(*mirror_a, "stale.bin"), (std::vector<std::string>{"bytes=0-2999"}));
    EXPECT_FALSE(LocalExists("stale.bin.cfg"));
  }
}

TEST_F(ChunkedDownloadTest, ResumeFileRecordsThePendingChunks) {
  std::string content = PatternBytes(kChunkSize * 2 + 10, 10);
  std::string md5 = Publish("record.bin", content);
  // No tick follows, so the resume file read below must have been written while the download was
  // being accepted, before any data arrived.
  Download("record.bin", md5, static_cast<int64_t>(content.size()));
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(ParseJson(ReadLocal("record.bin.cfg"), root, errors)) << errors;
  EXPECT_EQ(root["md5"].asString(), md5);
  ASSERT_EQ(root["infoList"].size(), 3u);
  EXPECT_EQ(root["infoList"][2]["index"].asInt(), 2);
  // The file has 67108874 bytes, so its third chunk holds the last ten: 67108864 to 67108873
  // inclusive.
  EXPECT_EQ(root["infoList"][2]["begin"].asInt64(), kChunkSize * 2);
  EXPECT_EQ(root["infoList"][2]["end"].asInt64(), kChunkSize * 2 + 9);
  // Takes the path of the download, not of its .cfg, and answers whether the recorded digest is
  // the one given.
  EXPECT_TRUE(ReadResumeMd5(LocalPath("record.bin"), md5));
  EXPECT_FALSE(ReadResumeMd5(LocalPath("record.bin"), std::string(32, '0')));
  // Cancelling drops the chunks held in memory but leaves the resume file on disk, so that a later
  // start can pick the download up again.
  manager().CancelAll(0);
  EXPECT_TRUE(LocalExists("record.bin.cfg"));
  EXPECT_TRUE(manager().file_chunks.empty());
}

// Faults of the first answer only: the next attempt succeeds and the file is right.
TEST_F(ChunkedDownloadTest, RecoversFromEachFaultOfTheFirstAnswer) {
  struct Case {
    const char* name;
    ServerFault fault;
    size_t requests;
  };
  // Limits a fault to a single answer, so the retry meets a healthy mirror.
  auto first_only = [](ServerFault fault) {
    fault.times = 1;
    return fault;
  };
  // The first three faults cost one extra request. Ignoring the range costs none, even though it
  // applies to every answer: the file is a single chunk starting at 0, so the whole file is
  // exactly what was asked for.
  const std::vector<Case> cases = {
      {"status 500", first_only(ServerFault{.status = 500}), 2},
      {"cut body", first_only(ServerFault{.cut_after = 40000}), 2},
      {"wrong body", first_only(ServerFault{.wrong_body = true}), 2},
      {"range ignored", ServerFault{.ignore_range = true}, 1},
  };
  std::string content = PatternBytes(100000, 11);
  std::string md5 = Publish("fault.bin", content);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    mirror_a->ClearRequests();
    mirror_a->ClearFaults();
    mirror_a->SetFault("/fault.bin", c.fault);
    // Emptied because the last round left the correct file, which would be accepted without any
    // request and spoil the count.
    temp->WriteFile("launcher/fault.bin", "");
    Download("fault.bin", md5, 100000);
    ASSERT_TRUE(RunUntilReported(1));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, 0) << results[0].message;
    EXPECT_EQ(ReadLocal("fault.bin"), content);
    EXPECT_EQ(mirror_a->RequestsFor("/fault.bin").size(), c.requests);
  }
}

TEST_F(ChunkedDownloadTest, CutTransferContinuesFromTheOffsetReached) {
  std::string content = PatternBytes(200000, 12);
  std::string md5 = Publish("cut.bin", content);
  mirror_a->SetFault("/cut.bin", ServerFault{.cut_after = 65536, .times = 1});
  Download("cut.bin", md5, 200000);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  std::vector<std::string> ranges = RangesAsked(*mirror_a, "cut.bin");
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], "bytes=0-199999");
  // Only a changed range is required, not an exact offset, because the test does not fix how many
  // of the 65536 bytes sent were taken before the cut.
  EXPECT_NE(ranges[1], ranges[0]);
  EXPECT_EQ(ReadLocal("cut.bin"), content);
}

// A 200 answer to a later chunk's range carries the file from its start: only the chunk's own
// bytes may land at the chunk's offset.
TEST_F(ChunkedDownloadTest, WholeFileAnswerToALaterChunkLandsAtTheRightOffsets) {
  std::string content = PatternBytes(kChunkSize + 5000, 13);
  std::string md5 = Publish("whole.bin", content);
  mirror_a->SetFault("/whole.bin", ServerFault{.ignore_range = true});
  Download("whole.bin", md5, static_cast<int64_t>(content.size()));
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0) << results[0].message;
  EXPECT_EQ(ReadLocal("whole.bin"), content);
  // Chunk 1 covers just the last 5000 bytes, but its answer begins at byte 0. The skipped bytes
  // must not be counted either, or the total would exceed 33559432.
  EXPECT_EQ(manager().downloaded_bytes, static_cast<int64_t>(content.size()));
}

TEST_F(ChunkedDownloadTest, FailsOverToTheNextMirror) {
  std::string content = PatternBytes(30000, 14);
  std::string md5 = Publish("over.bin", content);
  mirror_a->SetFault("/over.bin", ServerFault{.status = 404});
  Download("over.bin", md5, 30000);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  // A mirror gets three attempts before the next one is tried. The first keeps answering 404 and
  // uses up all three, then the second delivers at once.
  EXPECT_EQ(mirror_a->RequestsFor("/over.bin").size(), 3u);
  EXPECT_EQ(mirror_b->RequestsFor("/over.bin").size(), 1u);
  EXPECT_EQ(ReadLocal("over.bin"), content);
}

TEST_F(ChunkedDownloadTest, LastingFaultsEndInTheirErrors) {
  struct Case {
    const char* name;
    ServerFault fault;
    int code;
    std::string message;
  };
  // The two lasting faults end in different codes: -3 when the transfer itself fails, with the
  // HTTP status in the message, and -4 when the transfer completes but the digest does not match.
  const std::vector<Case> cases = {
      {"status 500", ServerFault{.status = 500}, -3, "0,500"},
      {"wrong body", ServerFault{.wrong_body = true}, -4, "check md5 error"},
  };
  std::string content = PatternBytes(20000, 15);
  std::string md5 = Publish("bad.bin", content);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    mirror_a->ClearRequests();
    mirror_b->ClearRequests();
    mirror_a->SetGlobalFault(c.fault);
    mirror_b->SetGlobalFault(c.fault);
    Download("bad.bin", md5, 20000);
    ASSERT_TRUE(RunUntilReported(1));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, c.code);
    EXPECT_EQ(results[0].message, c.message);
    // Three attempts on each of two mirrors, and still only one result for the caller.
    EXPECT_EQ(RequestCount("bad.bin"), 6u);
  }
  // The log is read after both rounds, so it has to hold the lines of both failures: the status
  // error, and the expected digest followed by the mismatch sign.
  std::string trace = ReadLocal("save/dltrace.log");
  EXPECT_NE(trace.find("bad.bin:0,500\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("bad.bin:" + md5 + "!="), std::string::npos) << trace;
}

TEST_F(ChunkedDownloadTest, ErrorAnswersAreNeverWrittenIntoTheFile) {
  std::string content = PatternBytes(20000, 16);
  std::string md5 = Publish("keep.bin", content);
  mirror_a->SetGlobalFault(ServerFault{.status = 503});
  mirror_b->SetGlobalFault(ServerFault{.status = 503});
  // The empty MD5 matters here: no digest check could catch an error body saved as content, so the
  // file itself must stay empty.
  Download("keep.bin", "", 20000);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, -3);
  EXPECT_EQ(ReadLocal("keep.bin"), "");
}

TEST_F(ChunkedDownloadTest, UnopenableFileFailsWithItsStartError) {
  // Creating a file below it turns the target path into a directory, which cannot be opened for
  // writing as a file.
  temp->WriteFile("launcher/folder/.keep", "");
  Download("folder", "", 100);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, -2);
  // rfind with position 0 is a prefix test. The errno value that follows is left open because it
  // depends on the platform.
  EXPECT_EQ(results[0].message.rfind("open:(" + LocalPath("folder") + ") failed,errno:", 0), 0u)
      << results[0].message;
  EXPECT_EQ(RequestCount("folder"), 0u);
}

TEST_F(ChunkedDownloadTest, PauseHoldsTransfersAndContinueFinishesThem) {
  std::string content = PatternBytes(600000, 17);
  std::string md5 = Publish("slow.bin", content);
  // At 2000000 bytes per second the 600000 bytes take about 0.3 seconds, long enough to pause
  // while the transfer is still under way.
  mirror_a->SetFault("/slow.bin", ServerFault{.bytes_per_second = 2000000});
  manager().total_bytes = 600000;
  Download("slow.bin", md5, 600000);
  while (manager().downloaded_bytes == 0)
    manager().Tick();
  manager().PauseActiveTransfers();
  messages.clear();
  // Queued while paused: after 200 ticks the held transfer must still be the only active task, and
  // neither a result nor a progress message may have appeared.
  Download("later.bin", "", 10);
  for (int i = 0; i < 200; ++i)
    manager().Tick();
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(manager().active_tasks.size(), 1u);
  EXPECT_TRUE(MessagesWithId(kMsgDownloadProgress).empty());
  manager().CancelAll(0);
  EXPECT_FALSE(manager().paused);

  mirror_a->ClearFaults();
  manager().total_bytes = 600000;
  Download("slow.bin", md5, 600000);
  // This time the pause comes before the first tick, so the download is queued but has not
  // started, and it must stay that way until Continue.
  manager().PauseActiveTransfers();
  for (int i = 0; i < 50; ++i)
    manager().Tick();
  EXPECT_TRUE(manager().active_tasks.empty());
  manager().Continue();
  std::vector<PostedMessage> paused = MessagesWithId(kMsgDownloadPaused);
  // Since the messages were cleared there has been a cancel, a second pause and a Continue.
  // Together they must have posted exactly one such message.
  ASSERT_EQ(paused.size(), 1u);
  EXPECT_EQ(paused[0].lparam, 0);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(ReadLocal("slow.bin"), content);
}

TEST_F(ChunkedDownloadTest, PausedTransferResumesWhereItStopped) {
  std::string content = PatternBytes(800000, 18);
  std::string md5 = Publish("hold.bin", content);
  mirror_a->SetFault("/hold.bin", ServerFault{.bytes_per_second = 4000000});
  Download("hold.bin", md5, 800000);
  while (manager().downloaded_bytes == 0)
    manager().Tick();
  manager().PauseActiveTransfers();
  // One more tick runs before the count is sampled, so the value compared after the next 100 ticks
  // is taken once the pause has had a tick to take effect.
  manager().Tick();
  int64_t held = manager().downloaded_bytes;
  for (int i = 0; i < 100; ++i)
    manager().Tick();
  EXPECT_EQ(manager().downloaded_bytes, held);
  manager().Continue();
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0);
  EXPECT_EQ(ReadLocal("hold.bin"), content);
  // A single request shows that pausing holds the open transfer and does not drop it and ask again
  // for the rest.
  EXPECT_EQ(mirror_a->RequestsFor("/hold.bin").size(), 1u);
}

TEST_F(ChunkedDownloadTest, StalledTransferIsRetried) {
  // The limit is lowered before the manager is stopped and restarted, which keeps the wait for the
  // stalled transfer short.
  manager().stall_seconds = 1;
  manager().Stop();
  RestartManager();
  std::string content = PatternBytes(300000, 19);
  std::string md5 = Publish("stall.bin", content);
  mirror_a->SetFault("/stall.bin", ServerFault{.stall_after = 100000, .times = 1});
  Download("stall.bin", md5, 300000);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0) << results[0].message;
  EXPECT_EQ(ReadLocal("stall.bin"), content);
  std::vector<std::string> ranges = RangesAsked(*mirror_a, "stall.bin");
  ASSERT_EQ(ranges.size(), 2u);
  // The 100000 bytes received before the stall, offsets 0 to 99999, are kept, and the retry asks
  // only for what follows.
  EXPECT_EQ(ranges[1], "bytes=100000-299999");
}

// The last chunk completes while the first two are held: the digest must wait for them and still
// come out right, without a second download.
TEST_F(ChunkedDownloadTest, ChunksCompletingOutOfOrderVerifyOnce) {
  const int64_t size = kChunkSize * 2 + 100;
  std::string content = PatternBytes(size, 20);
  std::string md5 = Publish("order.bin", content);
  const int64_t held_after = 1048576;
  // The stall applies to each answer after 1048576 bytes. The last chunk has only 100 bytes and
  // never reaches that point, so it finishes while the other two hang.
  mirror_a->SetFault("/order.bin", ServerFault{.stall_after = held_after});
  Download("order.bin", md5, size);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (manager().downloaded_bytes < held_after * 2 + 100 &&
         std::chrono::steady_clock::now() < deadline)
    manager().Tick();
  // Two held chunks of 1048576 bytes plus the finished 100 make 2097252. The count can stand there
  // only if all three chunks are in transfer at the same time. The deadline keeps a failure from
  // looping forever.
  ASSERT_EQ(manager().downloaded_bytes, held_after * 2 + 100);
  EXPECT_TRUE(results.empty());
  mirror_a->ReleaseStalls();
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0) << results[0].message;
  EXPECT_EQ(ReadLocal("order.bin"), content);
  EXPECT_EQ(RequestCount("order.bin"), 3u);
  EXPECT_FALSE(LocalExists("order.bin.cfg"));
}

// Bytes on disk from before the restart are verified with the rest: a damaged byte in the part
// already written sends the whole file back to the start.
TEST_F(ChunkedDownloadTest, ResumedFileIsVerifiedWhole) {
  std::string content = PatternBytes(kChunkSize + 1, 21);
  std::string md5 = Publish("whole_check.bin", content);
  const int64_t begin0 = 1000000;
  std::string partial = content;
  // XOR with a nonzero value is certain to change the byte. It lies at offset 10, well inside the
  // part recorded as done, so the resumed transfer never fetches it again.
  partial[10] ^= 0x5a;
  temp->WriteFile("launcher/whole_check.bin", partial.substr(0, begin0) +
                                                  std::string(kChunkSize - begin0, '\0') +
                                                  content.substr(kChunkSize));
  temp->WriteFile("launcher/whole_check.bin.cfg", ResumeText(md5, begin0));
  RestartManager();
  Download("whole_check.bin", md5, kChunkSize + 1);
  ASSERT_TRUE(RunUntilReported(1));
  EXPECT_EQ(results[0].code, 0) << results[0].message;
  EXPECT_EQ(ReadLocal("whole_check.bin"), content);
  std::vector<std::string> ranges = RangesAsked(*mirror_a, "whole_check.bin");
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0], "bytes=1000000-33554431");
  // The first request, the resumed range, has a fixed place. Only the two requests of the full
  // second attempt may arrive in either order, so the sort leaves the first entry alone.
  std::sort(ranges.begin() + 1, ranges.end());
  EXPECT_EQ(ranges[1], "bytes=0-33554431");
  EXPECT_EQ(ranges[2], "bytes=33554432-33554432");
  EXPECT_NE(ReadLocal("save/dltrace.log").find("whole_check.bin:" + md5 + "!="), std::string::npos);
}

// A file of several chunks whose bytes are wrong: fetched whole again on the next attempt, and
// reported once when every attempt is wrong.
TEST_F(ChunkedDownloadTest, WrongChunkedFileIsFetchedAgainOrReported) {
  struct Case {
    const char* name;
    int times;
    int code;
    std::string message;
    size_t requests;
  };
  // The file has two chunks. One wrong attempt and one good one make 2 x 2 = 4 requests; three
  // attempts on both mirrors make 2 x 3 x 2 = 12. A times value of -1 keeps the fault on for every
  // answer.
  const std::vector<Case> cases = {
      {"first answer wrong", 1, 0, "", 4},
      {"every answer wrong", -1, -4, "check md5 error", 12},
  };
  const int64_t size = kChunkSize + 1000;
  std::string content = PatternBytes(size, 22);
  std::string md5 = Publish("wrong.bin", content);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    mirror_a->ClearRequests();
    mirror_b->ClearRequests();
    mirror_a->SetFault("/wrong.bin", ServerFault{.wrong_body = true, .times = c.times});
    mirror_b->SetFault("/wrong.bin", ServerFault{.wrong_body = true, .times = c.times});
    // The counter would otherwise carry over from the round before. Starting from zero also lets
    // the check below show that the bytes of the discarded attempt were taken off again, leaving
    // 33555432 and not twice that.
    manager().downloaded_bytes = 0;
    temp->WriteFile("launcher/wrong.bin", "");
    Download("wrong.bin", md5, size);
    ASSERT_TRUE(RunUntilReported(1));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].code, c.code);
    EXPECT_EQ(results[0].message, c.message);
    EXPECT_EQ(RequestCount("wrong.bin"), c.requests);
    if (c.code == 0) {
      EXPECT_EQ(ReadLocal("wrong.bin"), content);
      EXPECT_EQ(manager().downloaded_bytes, size);
    }
    mirror_a->ClearFaults();
    mirror_b->ClearFaults();
  }
}

}  // namespace
