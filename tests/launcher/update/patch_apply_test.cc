/*
 * Builds small patches by hand and applies them with the streamed and the in-memory applier,
 * checking result codes, the streamed one's error word, the in-memory one's printed text and the
 * files left on disk. A payload of header, control triples, diff bytes and extra bytes is packed
 * by PatchContainer; Apply then writes fresh inputs and runs both appliers in turn. ApplyAndAgree
 * wraps it for patches that must succeed, while the failure tests check that earlier outputs
 * survive.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/update/patch_cancel_flag.h"
#include "launcher/update/patch_format.h"
#include "launcher/update/patch_in_memory.h"
#include "launcher/update/patch_streamed.h"
#include "platform/win32/error_codes.h"
#include "tests/launcher/update/patch_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Preset in the error word before a call, so that a word left alone can be told from one set to 0.
constexpr int kUntouchedWord = 77;
const char kOld[] = "0123456789";
const char kPrevious[] = "previous output";

struct Outcome {
  int streamed = 0;
  int error = kUntouchedWord;
  int in_memory = 0;
  std::string printed;
};

// Applies one patch with both appliers to copies of the same old file. The outputs go to
// new_streamed and new_in_memory, which hold kPrevious beforehand.
class PatchApplyTest : public ::testing::Test {
 protected:
  // The flag outlives the fixture, so leaving it set would cancel patches in the tests that
  // follow.
  void TearDown() override { PatchCancelFlag.store(false); }

  Outcome Apply(const std::string& old_bytes,
                const std::string& container,
                const std::string& expected_md5 = std::string()) {
    dir_.WriteFile("old", old_bytes);
    dir_.WriteFile("p.patch", container);
    // Both outputs exist beforehand, so a failure can be seen to leave them alone and a success to
    // replace them.
    dir_.WriteFile("new_streamed", kPrevious);
    dir_.WriteFile("new_in_memory", kPrevious);
    Outcome outcome;
    outcome.streamed = PatchFileStreamed(dir_.Join("old"), dir_.Join("new_streamed"),
                                         dir_.Join("p.patch"), outcome.error, expected_md5);
    testing::internal::CaptureStdout();
    outcome.in_memory = PatchFileInMemory(dir_.Join("old"), dir_.Join("new_in_memory"),
                                          dir_.Join("p.patch"), expected_md5);
    outcome.printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dir_.ReadFile("old"), old_bytes);
    EXPECT_FALSE(dir_.Exists("new_streamed.patch_tmp"));
    EXPECT_FALSE(dir_.Exists("new_in_memory.patch_tmp"));
    return outcome;
  }

  // Both appliers succeed with the same bytes, which are returned.
  std::string ApplyAndAgree(const std::string& old_bytes, const std::string& payload) {
    Outcome outcome = Apply(old_bytes, PatchContainer(payload));
    EXPECT_EQ(outcome.streamed, 0);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.in_memory, 0) << outcome.printed;
    std::string streamed = dir_.ReadFile("new_streamed");
    EXPECT_EQ(streamed, dir_.ReadFile("new_in_memory"));
    return streamed;
  }

  void ExpectUntouchedOutputs() {
    EXPECT_EQ(dir_.ReadFile("new_streamed"), kPrevious);
    EXPECT_EQ(dir_.ReadFile("new_in_memory"), kPrevious);
  }

  TempDir dir_;
};

TEST_F(PatchApplyTest, AddsOldBytesCopiesExtraAndSeeks) {
  // "0123" from old + 1 each, "XY" extra, back to old 2: "23" unchanged, then "!" extra.
  std::string diff = std::string(4, '\x01') + std::string(2, '\0');
  // A triple holds the add length, the copy length and the seek. After four added bytes the old
  // position is 4 and the seek of -2 takes it to 2; 4 + 2 + 2 + 1 gives the new size 9.
  std::string payload = PatchPayload({{4, 2, -2}, {2, 1, 0}}, diff, "XY!", 9);
  EXPECT_EQ(ApplyAndAgree(kOld, payload), "1234XY23!");
}

TEST_F(PatchApplyTest, EdgeCasesThatSucceed) {
  struct Case {
    const char* name;
    std::string old_bytes;
    std::string payload;
    std::string result;
  };
  // Past the old end, "abc" plus 1 gives "bcd" and the diff bytes "de" stay as they are. With an
  // empty diff block, the two zero bytes are read once as diff and again as extra. The seek lands
  // on 1 + 9 = 10, the old length, which is still allowed. The literals are split or given a
  // length because \x01 followed by "de" would read as one escape, and a zero byte would end the
  // string.
  const Case cases[] = {
      {"new size 0 ignores the control block", kOld,
       PatchPayload({{-5, -5, -5}}, "", "", 0) + "junk", ""},
      {"a bare 32-byte header", kOld, PatchPayload({}, "", "", 0), ""},
      {"a diff run past the old end keeps the diff bytes", "abc",
       PatchPayload({{5, 0, 0}}, std::string("\x01\x01\x01", 3) + "de", "", 5), "bcdde"},
      {"an empty old file", "", PatchPayload({{3, 0, 0}}, "xyz", "", 3), "xyz"},
      {"the diff reader may read on into the extra block", kOld,
       PatchPayload({{2, 2, 0}}, "", std::string("\0\0", 2), 4), std::string("01\0\0", 4)},
      {"a seek to the old end", kOld, PatchPayload({{1, 0, 9}, {0, 1, 0}}, "\x01", "z", 2), "1z"},
  };
  for (const Case& test : cases)
    EXPECT_EQ(ApplyAndAgree(test.old_bytes, test.payload), test.result) << test.name;
}

TEST_F(PatchApplyTest, HostilePatchesFailAndTouchNothing) {
  std::string bad_magic = PatchPayload({{1, 0, 0}}, "a", "", 1);
  bad_magic[7] = '1';
  std::string control_beyond = PatchPayload({}, "", "", 1);
  // The low byte of the control block's length: what follows that block would start at 32 + 100 =
  // 132, the position in the expected text.
  control_beyond[8] = 100;
  std::string diff_beyond = PatchPayload({{1, 0, 0}}, "a", "", 1);
  // The low byte of the diff block's length: 32 for the header, 24 for the one triple and 100 make
  // 156.
  diff_beyond[16] = 100;
  std::string negative_size = PatchPayload({}, "", "", 1);
  // The top byte of the new size, whose highest bit is the sign.
  negative_size[31] = '\x80';
  struct Case {
    const char* name;
    std::string container;
    int streamed;
    int error;
    const char* printed;
  };
  // The error word follows the stage reached: untouched when the container or header is refused, 0
  // when a block lies beyond the payload, a step code once triples run. From old position 1, a
  // seek of -2 gives -1 and one of 10 gives 11, both outside 0 to 10. The sum 1 + 2147483647 does
  // not fit a signed 32-bit integer; there the add fits the new size and the copy is refused.
  const Case cases[] = {
      {"not a container", "garbage", -1, kUntouchedWord, ""},
      {"truncated container", PatchContainer(PatchPayload({{1, 0, 0}}, "a", "", 1)).substr(0, 12),
       -1, kUntouchedWord, ""},
      {"payload under 32 bytes", PatchContainer("BSDIFN40"), -2, kUntouchedWord, "fread("},
      {"wrong magic", PatchContainer(bad_magic), -2, kUntouchedWord, "Corrupt patch\n"},
      {"negative new size", PatchContainer(negative_size), -2, kUntouchedWord, "Corrupt patch\n"},
      {"control block beyond the payload", PatchContainer(control_beyond), -8, 0,
       "fseeko(patchfile, 132)bapatch failed:"},
      {"diff block beyond the payload", PatchContainer(diff_beyond), -9, 0,
       "fseeko(patchfile, 156)bapatch failed:"},
      {"negative add length", PatchContainer(PatchPayload({{-1, 2, 0}}, "", "ab", 1)), -12,
       kPatchStepBadAdd, "Corrupt patch\n"},
      {"negative copy length", PatchContainer(PatchPayload({{1, -1, 0}}, "a", "", 1)), -12,
       kPatchStepBadAdd, "Corrupt patch\n"},
      {"add past the new size", PatchContainer(PatchPayload({{3, 0, 0}}, "abc", "", 2)), -12,
       kPatchStepBadAdd, "Corrupt patch\n"},
      {"lengths whose sum passes every limit",
       PatchContainer(PatchPayload({{1, 2147483647, 0}}, "a", "b", 2)), -12, kPatchStepCopyPastEnd,
       "Corrupt patch\n"},
      {"largest lengths", PatchContainer(PatchPayload({{2147483647, 2147483647, 0}}, "", "", 5)),
       -12, kPatchStepBadAdd, "Corrupt patch\n"},
      {"seek before the old start",
       PatchContainer(PatchPayload({{1, 0, -2}, {1, 0, 0}}, "ab", "", 2)), -12,
       kPatchStepSeekOutsideOld, "Corrupt patch\n"},
      {"seek past the old end", PatchContainer(PatchPayload({{1, 0, 10}, {1, 0, 0}}, "ab", "", 2)),
       -12, kPatchStepSeekOutsideOld, "Corrupt patch\n"},
      {"diff data shorter than claimed", PatchContainer(PatchPayload({{5, 0, 0}}, "abc", "", 5)),
       -12, kPatchStepDiffRunFailed, "Corrupt patch\n"},
      {"extra data shorter than claimed", PatchContainer(PatchPayload({{0, 5, 0}}, "", "ab", 5)),
       -12, kPatchStepExtraRunFailed, "Corrupt patch\n"},
      {"triples that make no progress",
       PatchContainer(PatchPayload({{0, 0, 0}, {0, 0, 0}}, "", "x", 1)), -12, kPatchStepNoTriple,
       "Corrupt patch\n"},
  };
  for (const Case& test : cases) {
    Outcome outcome = Apply(kOld, test.container);
    EXPECT_EQ(outcome.streamed, test.streamed) << test.name;
    EXPECT_EQ(outcome.error, test.error) << test.name;
    EXPECT_EQ(outcome.in_memory, -1) << test.name;
    EXPECT_EQ(outcome.printed.rfind(test.printed, 0), 0u) << test.name << ": " << outcome.printed;
    ExpectUntouchedOutputs();
  }
}

// The streamed applier learns that a stream is broken only once it has inflated that far; the
// result is still the container's failure, with the error word untouched.
TEST_F(PatchApplyTest, AStreamThatBreaksLateFailsTheContainer) {
  std::string good = PatchPayload({{2, 1, 0}}, std::string(2, '\0'), "!", 3);
  std::string bad_add = PatchPayload({{5, 0, 0}}, "abcde", "", 3);
  std::string broken_checksum = PatchContainer(good);
  // The last byte belongs to zlib's checksum, so the whole payload inflates before the damage
  // shows.
  broken_checksum.back() ^= 1;
  // In an intact stream, adding 5 bytes to a new size of 3 gives -12 with kPatchStepBadAdd. Here
  // the broken stream must win, so the applier has to read it to its end even after a triple has
  // failed.
  std::string broken_after_bad_add = PatchContainer(bad_add);
  broken_after_bad_add.back() ^= 1;
  struct Case {
    const char* name;
    std::string container;
  };
  const Case cases[] = {
      {"checksum broken", broken_checksum},
      {"stated size one more than the stream holds", PatchContainer(good, good.size() + 1)},
      {"stated size one less than the stream holds", PatchContainer(good, good.size() - 1)},
      {"a failing triple before the broken checksum", broken_after_bad_add},
  };
  for (const Case& test : cases) {
    Outcome outcome = Apply(kOld, test.container);
    EXPECT_EQ(outcome.streamed, -1) << test.name;
    EXPECT_EQ(outcome.error, kUntouchedWord) << test.name;
    EXPECT_EQ(outcome.in_memory, -1) << test.name;
    ExpectUntouchedOutputs();
  }
  dir_.WriteFile("p.patch", broken_checksum);
  int error = kUntouchedWord;
  // A missing old file alone gives -3, as MissingFilesAreReported shows, so the container's
  // failure takes precedence over that too.
  EXPECT_EQ(PatchFileStreamed(dir_.Join("none"), dir_.Join("new"), dir_.Join("p.patch"), error),
            -1);
  EXPECT_EQ(error, kUntouchedWord);
}

TEST_F(PatchApplyTest, MissingFilesAreReported) {
  int error = kUntouchedWord;
  // Neither file exists yet, so this result shows that a missing patch is reported ahead of a
  // missing old file.
  EXPECT_EQ(PatchFileStreamed(dir_.Join("old"), dir_.Join("new"), dir_.Join("none"), error), -1);
  EXPECT_EQ(error, static_cast<int>(ERROR_FILE_NOT_FOUND));
  dir_.WriteFile("p.patch", PatchContainer(PatchPayload({{0, 1, 0}}, "", "a", 1)));
  error = kUntouchedWord;
  EXPECT_EQ(PatchFileStreamed(dir_.Join("none"), dir_.Join("new"), dir_.Join("p.patch"), error),
            -3);
  EXPECT_EQ(error, kUntouchedWord);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PatchFileInMemory(dir_.Join("none"), dir_.Join("new"), dir_.Join("p.patch")), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "old file: " + dir_.Join("none"));
  EXPECT_FALSE(dir_.Exists("new"));
}

TEST_F(PatchApplyTest, ADigestMismatchInstallsNothing) {
  std::string payload = PatchPayload({{0, 3, 0}}, "", "abc", 3);
  // The patch itself is valid and yields "abc"; the digest of "abd" must stop it before the
  // earlier output is replaced.
  Outcome wrong = Apply(kOld, PatchContainer(payload), Md5OfText("abd"));
  EXPECT_EQ(wrong.streamed, kPatchDigestMismatch);
  EXPECT_EQ(wrong.in_memory, -1);
  EXPECT_EQ(wrong.printed, "new file md5 mismatch: " + dir_.Join("new_in_memory"));
  ExpectUntouchedOutputs();
  Outcome right = Apply(kOld, PatchContainer(payload), Md5OfText("abc"));
  EXPECT_EQ(right.streamed, 0);
  EXPECT_EQ(right.in_memory, 0);
  EXPECT_EQ(dir_.ReadFile("new_streamed"), "abc");
  EXPECT_EQ(dir_.ReadFile("new_in_memory"), "abc");
}

TEST_F(PatchApplyTest, TheOldFileIsNeverTheStreamedOutput) {
  dir_.WriteFile("old", kOld);
  dir_.WriteFile("p.patch", PatchContainer(PatchPayload({{0, 1, 0}}, "", "a", 1)));
  int error = kUntouchedWord;
  // The same file under another spelling, which a plain comparison of the two path strings would
  // miss.
  EXPECT_EQ(
      PatchFileStreamed(dir_.Join("old"), dir_.path() + "/./old", dir_.Join("p.patch"), error), -4);
  EXPECT_EQ(dir_.ReadFile("old"), kOld);
}

TEST_F(PatchApplyTest, WidePathsWork) {
  dir_.WriteFile("\xC3\xA9old", kOld);
  dir_.WriteFile("p.patch",
                 PatchContainer(PatchPayload({{2, 1, 0}}, std::string(2, '\0'), "!", 3)));
  // Widening byte by byte holds for an ASCII path only, so the accented name is added as a wide
  // literal; C3 A9 above is its UTF-8 form.
  std::wstring folder(dir_.path().begin(), dir_.path().end());
  int error = kUntouchedWord;
  EXPECT_EQ(PatchFileStreamed(folder + L"/\u00e9old", folder + L"/s", folder + L"/p.patch", error),
            0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PatchFileInMemory(folder + L"/\u00e9old", folder + L"/m", folder + L"/p.patch"), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(dir_.ReadFile("s"), "01!");
  EXPECT_EQ(dir_.ReadFile("m"), "01!");
}

TEST_F(PatchApplyTest, CancelStopsAtTheEndOfTheTriple) {
  // Set before the start, the flag does not break off the short first run; it is seen once that
  // triple is done, hence kPatchStepCancelled below.
  PatchCancelFlag.store(true);
  Outcome outcome = Apply(kOld, PatchContainer(PatchPayload({{1, 0, 0}, {0, 1, 0}}, "a", "b", 2)));
  EXPECT_EQ(outcome.streamed, -12);
  EXPECT_EQ(outcome.error, kPatchStepCancelled);
  EXPECT_EQ(dir_.ReadFile("new_streamed"), kPrevious);
}

// Runs longer than one work buffer go in full steps, the old position moving with each.
class LongRunTest : public PatchApplyTest {
 protected:
  static constexpr int64_t kSize = kPatchBufferSize + 3 * 1048576 + 17;

  void SetUp() override {
    old_.resize(kSize);
    // The values repeat every 251 bytes, so an old position that is off by anything but a multiple
    // of 251 yields wrong bytes.
    for (int64_t i = 0; i < kSize; ++i)
      old_[i] = static_cast<char>((i * 7) % 251);
    payload_ = PatchPayload({{kSize, 0, 0}}, std::string(kSize, '\x01'), "", kSize);
  }

  std::string old_;
  std::string payload_;
};

TEST_F(LongRunTest, AppliesAcrossSteps) {
  std::string result = ApplyAndAgree(old_, payload_);
  ASSERT_EQ(static_cast<int64_t>(result.size()), kSize);
  // Looks at both ends and at both sides of the step boundary. The cast matters because an old
  // byte of 127 plus 1 is the int 128, which a signed char cannot hold.
  for (int64_t i : {int64_t{0}, kPatchBufferSize - 1, kPatchBufferSize, kSize - 1})
    EXPECT_EQ(result[i], static_cast<char>(old_[i] + 1)) << i;
}

TEST_F(LongRunTest, CancelIsSeenAfterAFullStep) {
  PatchCancelFlag.store(true);
  Outcome outcome = Apply(old_, PatchContainer(payload_));
  EXPECT_EQ(outcome.streamed, -12);
  // Inside a run the cancel shows up as a failed diff run; kPatchStepCancelled belongs to the end
  // of a triple.
  EXPECT_EQ(outcome.error, kPatchStepDiffRunFailed);
  EXPECT_EQ(dir_.ReadFile("new_streamed"), kPrevious);
}

}  // namespace
