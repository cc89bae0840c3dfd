/*
 * Follows a version map from JSON text to the list of changed files, and checks the version texts
 * that are ranked, displayed and used in paths. A map goes from file name to md5 and size. In the
 * flat form it also has an entry named "version" whose md5 field contains the version text, so
 * code that walks the files has to pass over it. ParseVersionMap refuses unfit names, digests and
 * sizes, while VersionMapFromJson converts without these checks.
 */
#include "launcher/versions/version_map.h"

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "launcher/versions/update_path_validator.h"
#include "tests/support/temp_dir.h"

namespace {

// Digests in the accepted form, 32 lower-case hex digits. No file is hashed here, so their values
// need only differ.
constexpr char kMd5A[] = "0cc175b9c0f1b6a831c399e269772661";
constexpr char kMd5B[] = "92eb5ffee6ae2fec3ad71c777531578f";

// The digest goes in unchecked, which lets the refusal tests build entries with a bad one.
std::string Md5Json(const std::string& md5, int64_t size) {
  return "{\"md5\": \"" + md5 + "\", \"size\": " + std::to_string(size) + "}";
}

// In the list form the version stands beside the files, so the loaded map has no entry for it and
// GetVersionMapVersion answers empty. ReadVersionMapVersion gets it from the file itself.
TEST(VersionMap, ListFormKeepsItsVersionInTheFileOnly) {
  TempDir dir;
  dir.WriteFile("launcher_version_map.txt",
                "{\"version\": \"1.0.0\", \"list\": {\"a.dat\": " + Md5Json(kMd5A, 3) + "}}");
  std::wstring path = tbase::UTF8ToUTF16(dir.Join("launcher_version_map.txt"));
  VersionMap map;
  std::string error;
  ASSERT_TRUE(LoadVersionMap(path, map, error)) << error;
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map["a.dat"].md5, kMd5A);
  EXPECT_EQ(map["a.dat"].size, 3);
  EXPECT_EQ(GetVersionMapVersion(map), "");
  std::string version;
  ReadVersionMapVersion(path, version, "none");
  EXPECT_EQ(version, "1.0.0");
}

TEST(VersionMap, FlatFormCarriesTheVersionEntry) {
  TempDir dir;
  dir.WriteFile("version_map.txt", "{\"a.dat\": " + Md5Json(kMd5A, 5000000000) +
                                       ", \"version\": {\"md5\": \"10077_3_5\", \"size\": 0}}");
  std::wstring path = tbase::UTF8ToUTF16(dir.Join("version_map.txt"));
  VersionMap map;
  std::string error;
  ASSERT_TRUE(LoadVersionMap(path, map, error)) << error;
  // The version entry is counted along with a.dat.
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map["a.dat"].size, 5000000000);  // sizes beyond 2 GiB survive
  EXPECT_EQ(GetVersionMapVersion(map), "10077_3_5");
  std::string version;
  ReadVersionMapVersion(path, version, "none");
  EXPECT_EQ(version, "10077_3_5");
  // A file that is missing overwrites the earlier version with the fallback; the old value does
  // not survive.
  ReadVersionMapVersion(tbase::UTF8ToUTF16(dir.Join("missing")), version, "fallback");
  EXPECT_EQ(version, "fallback");
}

TEST(VersionMap, MissingFieldsAndOddMembers) {
  Json::Value root;
  std::string error;
  Json::CharReaderBuilder builder;
  std::string text = R"({"nosize": {"md5": "x"}, "nomd5": {"size": 4}, "text": "odd"})";
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // Parsed directly and not through ParseVersionMap, which would refuse an md5 of "x" or a missing
  // one.
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &error));
  VersionMap map;
  EXPECT_TRUE(VersionMapFromJson(root, map));
  EXPECT_EQ(map.size(), 2u);  // a member that is not an object is no file
  EXPECT_EQ(map["nosize"].size, 0);
  EXPECT_EQ(map["nomd5"].md5, "");
  // A root that is not an object still returns true, and the entries of the previous call are
  // cleared.
  EXPECT_TRUE(VersionMapFromJson(Json::Value(7), map));
  EXPECT_TRUE(map.empty());
}

TEST(VersionMap, HostileMapsAreRefusedWithAMessage) {
  // The sound entry is paired with the bad names, so nothing but the name can be the cause of the
  // refusal.
  const std::string good = Md5Json(kMd5A, 1);
  struct Case {
    std::string json;
    const char* why;
  } cases[] = {
      {"{\"../evil.dll\": " + good + "}", "parent segment"},
      {"{\"a/../../evil\": " + good + "}", "parent segment inside"},
      {"{\"/etc/passwd\": " + good + "}", "absolute"},
      {"{\"\\\\share\\\\x\": " + good + "}", "root"},
      {"{\"C:\\\\Windows\\\\x\": " + good + "}", "drive"},
      {"{\"a//b\": " + good + "}", "empty segment"},
      {"{\"a/./b\": " + good + "}", "dot segment"},
      {"{\"bad\\u0001name\": " + good + "}", "control character"},
      {"{\"a.dat\": " + Md5Json("0CC175B9C0F1B6A831C399E269772661", 1) + "}", "upper-case md5"},
      {"{\"a.dat\": " + Md5Json("0cc175b9", 1) + "}", "short md5"},
      {"{\"a.dat\": {\"size\": 1}}", "missing md5"},
      {"{\"a.dat\": " + Md5Json(kMd5A, -1) + "}", "negative size"},
      {"{\"a.dat\": " + Md5Json(kMd5A, 1LL << 60) + "}", "absurd size"},
      {"{\"list\": {\"../x\": " + good + "}}", "list form"},
  };
  for (const Case& c : cases) {
    VersionMap map = {{"kept", {kMd5B, 1}}};
    std::string error;
    EXPECT_FALSE(ParseVersionMap(c.json, map, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_EQ(map.count("kept"), 1u) << c.why;  // the old map is untouched
  }
  VersionMap map;
  std::string error;
  EXPECT_FALSE(ParseVersionMap("", map, error));
  EXPECT_FALSE(ParseVersionMap("{\"a\": ", map, error));
  // A backslash between segments and a blank inside a name are both allowed.
  EXPECT_TRUE(ParseVersionMap("{\"data\\\\level 1.bin\": " + good + "}", map, error)) << error;
}

TEST(VersionMap, DiffFindsChangedAndRemovedFiles) {
  VersionMap local = {{"a", {"x", 1}}, {"b", {"y", 1}}};
  VersionMap remote = {{"a", {"x2", 1}}, {"c", {"z", 1}}, {"version", {"1_0_0", 0}}};
  VersionMap changed;
  std::vector<std::string> removed = {"earlier"};
  // The call changes local: entries that remote also has are taken out, and what remains, here b,
  // is appended to removed behind "earlier". The md5 of a went from x to x2 and c is new, so these
  // two are changed.
  DiffVersionMaps(local, remote, changed, removed);
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_TRUE(changed.count("a") && changed.count("c"));
  EXPECT_EQ(removed, (std::vector<std::string>{"earlier", "b"}));
  EXPECT_EQ(local.size(), 1u);
  EXPECT_TRUE(local.count("b"));

  VersionMap empty;
  // removed is appended to, so it has to be emptied between calls; changed is filled anew by each
  // call.
  removed.clear();
  DiffVersionMaps(empty, remote, changed, removed);
  EXPECT_EQ(changed.size(), 2u);  // never the "version" entry
  EXPECT_TRUE(removed.empty());

  VersionMap same = {{"a", {"x", 1}}};
  VersionMap resized = {{"a", {"x", 99}}};
  DiffVersionMaps(same, resized, changed, removed);
  EXPECT_TRUE(changed.empty());  // sizes are not compared
}

// A positive result means the candidate is to be taken. 10077_1_4 beats 10077_9_3 because the
// third number, 4 against 3, is compared before the second. An empty candidate gives 0, and
// malformed texts have a code for each argument. The remote version, when given, is a limit: a
// candidate below it gives -7, and a remote below the local version gives -5, as 10077_5_0 does
// against 10077_0_1 by its third number.
TEST(CompareVersions, RanksFirstThenThirdThenSecond) {
  struct Case {
    const char* candidate;
    const char* local;
    const char* remote;
    int expected;
  } cases[] = {
      {"", "1_0_0", "2_0_0", 0},
      {"10078_0_0", "", "", -1},
      {"10078.0.0", "10077_0_0", "", -2},
      {"10078_0_0", "bad", "", -3},
      {"10078_0_0", "10077_0_0", "x_y", -4},
      {"10078_0_0", "10077_9_9", "", 1},
      {"10077_1_4", "10077_9_3", "", 1},
      {"10077_3_5", "10077_3_5", "", -6},
      {"10078_0_1", "10077_0_1", "10078_0_1", 1},
      {"10078_0_1", "10077_0_1", "10079_0_1", -7},
      {"10078_0_1", "10077_0_1", "10077_5_0", -5},
      {"10078_0_1", "10077_0_1", "10077_0_1", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.candidate, c.local, c.remote), c.expected)
        << c.candidate << " " << c.local << " " << c.remote;
  }
}

// The third number is displayed before the second. 10077 splits into 1, 0 and 77, so 10077_3_5
// becomes 1.0.77.5.3. The larger 2010203 splits into four parts, 2, 1, 2 and 3, while 1000000
// itself still splits into three, 100, 0 and 0. Text without underscores is passed through.
TEST(FormatGameVersion, PlayerFacingText) {
  struct Case {
    const char* version;
    const char* display;
  } cases[] = {
      {"10077_3_5", "1.0.77.5.3"}, {"2010203_7_1", "2.1.2.3.1.7"}, {"1.2.3", "1.2.3"},
      {"100_2_3", "0.0.100.3.2"},  {"1000000_0_0", "100.0.0.0.0"},
  };
  for (const Case& c : cases) {
    std::string display;
    FormatGameVersion(c.version, display);
    EXPECT_EQ(display, c.display) << c.version;
  }
}

// Such a version becomes a folder name, so exactly three groups of digits are accepted, with no
// sign, no separators and no group of ten digits.
TEST(UpdatePathValidator, VersionsThatBecomePaths) {
  for (const char* good : {"10077_3_5", "0_0_0", "1_22_333"})
    EXPECT_TRUE(IsValidVersionPathText(good)) << good;
  for (const char* bad : {"", "1_2", "1_2_3_4", "1__3", "_1_2", "1_2_", "1_2_x", "../1_2_3",
                          "1_2_3/..", "-1_2_3", "1234567890_1_1"})
    EXPECT_FALSE(IsValidVersionPathText(bad)) << bad;
  EXPECT_TRUE(IsSafeRelativeName("cef/locales/en-US.pak"));
  EXPECT_FALSE(IsSafeRelativeName("a\\..\\b"));
  // The length is given because a plain literal would end at the zero byte and the name would be
  // just "a".
  EXPECT_FALSE(IsSafeRelativeName(std::string("a\0b", 3)));
}

}  // namespace
