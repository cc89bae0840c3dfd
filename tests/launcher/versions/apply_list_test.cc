/*
 * Pins the text forms of the apply list and of the address answers, with their failure cases. The
 * apply list tests write a file in a temporary folder, through WriteApplyList or as raw text, and
 * look at its bytes or at what ReadApplyList makes of it. The address tests hand the same output
 * vectors to one parse after another, so each call has to replace what the previous one left.
 */
#include "launcher/versions/apply_list.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(ApplyList, RoundTripInItsFileForm) {
  TempDir dir;
  std::string path = dir.Join("apply_list.txt");
  ASSERT_TRUE(WriteApplyList(path, {"10077_3_5", {"a.dat", "b/c.dat"}}));
  // The exact bytes are compared: tabs, a blank on both sides of the colon, no newline at the end,
  // and fileList ahead of version although the struct has them the other way round.
  EXPECT_EQ(dir.ReadFile("apply_list.txt"),
            "{\n\t\"fileList\" : \n\t[\n\t\t\"a.dat\",\n\t\t\"b/c.dat\"\n\t],\n"
            "\t\"version\" : \"10077_3_5\"\n}");
  ApplyList read;
  ASSERT_TRUE(ReadApplyList(path, read));
  EXPECT_EQ(read.version, "10077_3_5");
  EXPECT_EQ(read.fileList, (std::vector<std::string>{"a.dat", "b/c.dat"}));
}

// A list without files or without a version is not written: an existing file keeps its bytes and a
// missing one is not created.
TEST(ApplyList, AnEmptyListLeavesTheOldFile) {
  TempDir dir;
  std::string path = dir.Join("apply_list.txt");
  ASSERT_TRUE(WriteApplyList(path, {"1_0_0", {"x"}}));
  std::string before = dir.ReadFile("apply_list.txt");
  WriteApplyList(path, {"1_0_0", {}});
  WriteApplyList(path, {"", {"y"}});
  EXPECT_EQ(dir.ReadFile("apply_list.txt"), before);
  WriteApplyList(dir.Join("new.txt"), {"1_0_0", {}});
  EXPECT_FALSE(dir.Exists("new.txt"));
}

TEST(ApplyList, DamagedFilesReadAsFalse) {
  TempDir dir;
  struct Case {
    const char* text;
    // The version is taken before the list is examined, so a damaged list still leaves it set
    // although the read returns false. Callers have to go by the result, not by the version.
    bool version_set;
  } cases[] = {
      {"{\"version\": \"1_0_0\", \"fileList\": \"a\"}", true},
      {"{\"version\": 3, \"fileList\": []}", false},
      {"{\"version\": \"1_0_0\", \"fileList\": [{\"o\": 1}]}", true},
      {"not json", false},
  };
  for (const Case& c : cases) {
    dir.WriteFile("apply_list.txt", c.text);
    ApplyList read;
    EXPECT_FALSE(ReadApplyList(dir.Join("apply_list.txt"), read)) << c.text;
    EXPECT_EQ(!read.version.empty(), c.version_set) << c.text;
    EXPECT_TRUE(read.fileList.empty()) << c.text;
  }
  ApplyList read;
  EXPECT_FALSE(ReadApplyList(dir.Join("missing.txt"), read));
}

TEST(DlcAddresses, ContentServerAnswers) {
  // The stale entry shows that an answer without pre-download addresses empties the list.
  std::vector<std::string> dlc, pre_dlc = {"stale"};
  std::string error;
  EXPECT_TRUE(ParseDlcAddresses(R"({"DlcAddr": "http://a/"})", dlc, pre_dlc, error, true));
  EXPECT_EQ(dlc, (std::vector<std::string>{"http://a/"}));
  EXPECT_TRUE(pre_dlc.empty());
  // Others is a string that itself contains JSON, so it is parsed a second time. DlcAddr may be
  // one string or an array.
  std::string with_others =
      R"({"DlcAddr": ["http://a/", "http://b/"], "Others": "{\"PreDlcAddr\": [\"http://p/\"]}"})";
  EXPECT_TRUE(ParseDlcAddresses(with_others, dlc, pre_dlc, error, true));
  EXPECT_EQ(dlc.size(), 2u);
  EXPECT_EQ(pre_dlc, (std::vector<std::string>{"http://p/"}));
  EXPECT_TRUE(
      ParseDlcAddresses(R"({"DlcAddr": ["x"], "Others": "{broken"})", dlc, pre_dlc, error, true));
  EXPECT_TRUE(pre_dlc.empty());
  EXPECT_FALSE(ParseDlcAddresses(R"({"Other": 1})", dlc, pre_dlc, error, false));
  EXPECT_EQ(error, "Get DlcAddr failed");
  EXPECT_FALSE(ParseDlcAddresses("<html>", dlc, pre_dlc, error, false));
  EXPECT_FALSE(error.empty());
}

TEST(PreDownloadAddresses, OnlyTheFirstInfoCounts) {
  std::vector<std::string> addresses;
  std::string error;
  std::string answer =
      R"({"info": ["{\"pc_addr\": [\"http://x/\"]}", "{\"pc_addr\": [\"http://y/\"]}"]})";
  EXPECT_TRUE(ParsePreDownloadAddresses(answer, addresses, error));
  EXPECT_EQ(addresses, (std::vector<std::string>{"http://x/"}));
  // An empty address list is a failure, and it also clears the address found before.
  EXPECT_FALSE(ParsePreDownloadAddresses(R"({"info": ["{\"pc_addr\": []}"]})", addresses, error));
  EXPECT_TRUE(addresses.empty());
  EXPECT_FALSE(ParsePreDownloadAddresses(R"({"info": []})", addresses, error));
  EXPECT_FALSE(ParsePreDownloadAddresses(R"({"info": ["nope"]})", addresses, error));
}

}  // namespace
