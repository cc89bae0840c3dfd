/*
 * Checks the JSON text built by DirectoryAnswer and PreDownloadAnswer. Exact layouts are compared
 * as whole strings, while the defaults are checked member by member after parsing. Both answers
 * can carry JSON inside a JSON string, so ParseJson is run twice on a directory answer: once on
 * the outer text, then on the string found under "Others".
 */
#include "tools/content_server/directory_answer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

bool ParseJson(const std::string& text, Json::Value& value, std::string& errors) {
  Json::CharReaderBuilder builder;
  // newCharReader hands over ownership, so the unique_ptr frees the reader on return.
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

TEST(DirectoryAnswerTest, CarriesEverySwitchTheLauncherReads) {
  DirectoryAnswer answer;
  answer.dlc_addr = {"http://a/", "http://b/"};
  answer.cdn = R"({"version":{"md5":"10077_3_5","size":0}})";
  answer.patch_option = 0;
  answer.use_web_extra_param = true;
  answer.delete_log_txt = true;
  answer.predlc_check = true;
  answer.trans_to_game["server"] = "eu";
  answer.activity_addr = "http://activity/";
  answer.force_update_launcher = "1";
  answer.predlc_addr = {"http://next/"};
  // The mirror passed here must not appear, because dlc_addr is already filled. CDN and Others are
  // strings, hence their escaped quotes.
  EXPECT_EQ(answer.Build({"http://ignored/"}),
            R"({"CDN":"{\"version\":{\"md5\":\"10077_3_5\",\"size\":0}}",)"
            R"("DlcAddr":["http://a/","http://b/"],)"
            R"("Others":"{\"ActivityAddr\":\"http://activity/\",\"DeleteLogTXT\":true,)"
            R"(\"DlcAddr\":[\"http://a/\",\"http://b/\"],\"ForceUpdateLauncher\":\"1\",)"
            R"(\"PatchOption\":0,\"PreDlcAddr\":[\"http://next/\"],\"PreDlcCheck\":true,)"
            R"(\"TransToGame\":{\"server\":\"eu\"},\"UseWebExtraParam\":true}"})");
}

TEST(DirectoryAnswerTest, DefaultsNameTheMirrorsAndOfferNoPreDownload) {
  std::string text = DirectoryAnswer().Build({"http://m1/", "http://m2/"});
  Json::Value root;
  Json::Value others;
  std::string errors;
  ASSERT_TRUE(ParseJson(text, root, errors)) << errors;
  ASSERT_TRUE(root["Others"].isString());
  ASSERT_TRUE(ParseJson(root["Others"].asString(), others, errors)) << errors;
  EXPECT_EQ(root["DlcAddr"].size(), 2u);
  EXPECT_EQ(root["DlcAddr"][1].asString(), "http://m2/");
  EXPECT_FALSE(root.isMember("CDN"));
  // Without a dlc_addr of its own, the answer lists the mirrors, and the outer and inner lists
  // must agree.
  EXPECT_EQ(others["DlcAddr"], root["DlcAddr"]);
  EXPECT_EQ(others["PatchOption"].asInt(), 1);
  EXPECT_FALSE(others.isMember("PreDlcAddr"));
  EXPECT_FALSE(others.isMember("TransToGame"));
  EXPECT_FALSE(others.isMember("ForceUpdateLauncher"));
}

TEST(DirectoryAnswerTest, PreDownloadAnswerHoldsItsListInsideTheFirstInfoText) {
  PreDownloadAnswer answer;
  EXPECT_EQ(answer.Build(), R"({"info":["{\"pc_addr\":[]}"]})");
  answer.pc_addr = {"https://127.0.0.1:9/", "https://localhost:9/"};
  EXPECT_EQ(answer.Build(),
            R"({"info":["{\"pc_addr\":[\"https://127.0.0.1:9/\",\"https://localhost:9/\"]}"]})");
  // Once raw_text is assigned it replaces the built JSON, although pc_addr still holds two
  // addresses.
  answer.raw_text = "";
  EXPECT_EQ(answer.Build(), "");
}

}  // namespace
