// The resource zip built into the program: every file of the resource folder, the eighteen
// language files with the same ids and placeholders, and a usable regional configuration.

#include <json/json.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "platform/win32/resource_api.h"
#include "tests/ui/core/zip_fixture.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/core/resource_zip.h"
#include "ui/core/xml_markup.h"

namespace {

namespace fs = std::filesystem;
using ui::GlobalManager;

// Each code is the name of a file under resources/lang. The language tests walk this list and not
// the folder, so a new language file is checked for ids and translation only once its code is
// added here.
const char* const kLanguages[] = {"en", "zh_CN", "ja", "ko",    "zh_TW", "vi", "fr", "id", "it",
                                  "es", "tr",    "th", "pt_BR", "ar",    "ru", "de", "pl", "ms"};

// Opens the zip for each test and puts it in the process-wide CurrentResourceZip, where
// GlobalManager::GetZipData finds it. TearDown closes it and empties the language table, so no
// test depends on what an earlier one loaded.
class BuiltInResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null module means the running program, so the test binary itself must have the zip linked
    // in under this id and type.
    HRSRC blob = FindResourceW(nullptr, MAKEINTRESOURCEW(129), L"RESOURCES");
    ASSERT_NE(blob, nullptr);
    // Resource memory stays mapped as long as the module is loaded, so the zip can read from it
    // without a copy and nothing has to be freed.
    ui::CurrentResourceZip() = ui::OpenZip(LockResource(LoadResource(nullptr, blob)),
                                           SizeofResource(nullptr, blob), ui::kZipFromMemory, "");
    ASSERT_TRUE(ui::CurrentResourceZip());
  }
  void TearDown() override {
    GlobalManager::CloseZip();
    ui::LanguageTable::GetInstance().Clear();
  }

  // Returns a copy of an entry's bytes and frees the block. A missing entry records a failure but
  // yields an empty string, so callers go on and must not take empty text for a valid file.
  std::string Item(const std::string& name) {
    HGLOBAL block = GlobalManager::GetZipData(tbase::UTF8ToUTF16(name));
    EXPECT_NE(block, nullptr) << name;
    if (!block) {
      return std::string();
    }
    std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalFree(block);
    return bytes;
  }
};

// Ids in file order with their placeholders, read straight from the file's text.
std::map<std::string, std::multiset<std::string>> IdsAndPlaceholders(const std::string& text) {
  static const std::regex placeholder(R"(\{p[0-9]\}|%ls|%s)");
  std::map<std::string, std::multiset<std::string>> ids;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || equals == std::string::npos) {
      continue;
    }
    std::string value = line.substr(equals + 1);
    // A multiset ignores the order of placeholders but not their number: "{p1} of {p0}" matches
    // "{p0} of {p1}", while a text that uses {p0} twice does not match one that uses it once. A
    // repeated id adds to the same set.
    std::multiset<std::string>& found = ids[line.substr(0, equals)];
    for (std::sregex_iterator it(value.begin(), value.end(), placeholder), end; it != end; ++it) {
      found.insert(it->str());
    }
  }
  return ids;
}

// The image sources and the notes beside them stay out; the images rendered from the sources
// come in beside the committed files.
TEST_F(BuiltInResourcesTest, HoldsEveryFileOfTheResourceFolder) {
  int files = 0;
  for (const char* folder : {RESOURCE_SOURCE_DIR, RESOURCE_IMAGE_DIR}) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      // The generic form has forward slashes on every platform, which both the "art/" prefix test
      // and the entry names rely on.
      std::string relative = fs::relative(entry.path(), folder).generic_string();
      if (!entry.is_regular_file() || relative.rfind("art/", 0) == 0 || relative == "README.md") {
        continue;
      }
      EXPECT_EQ(Item("resources/" + relative), ReadBytes(entry.path().string())) << relative;
      ++files;
    }
  }
  ui::ZipEntryInfo count{};
  // Index -1 asks for the number of entries, returned in the index field. Comparing it with the
  // files seen catches entries in the zip that have no file in either folder.
  ASSERT_EQ(ui::CurrentResourceZip()->reader->GetItem(-1, &count), ui::kZipOk);
  EXPECT_EQ(count.index, files);
}

TEST_F(BuiltInResourcesTest, EveryLanguageHasTheEnglishIdsAndPlaceholders) {
  auto english = IdsAndPlaceholders(Item("resources/lang/en.ini"));
  // Guards against a missing or nearly empty English file, which would leave the loop below with
  // almost nothing to compare.
  ASSERT_GT(english.size(), 100u);
  ui::LanguageTable& table = ui::LanguageTable::GetInstance();
  for (const char* code : kLanguages) {
    std::string path = std::string("resources\\lang\\") + code + ".ini";
    std::string text = Item(path);
    auto ids = IdsAndPlaceholders(text);
    // Equal counts, together with the check below that each English id is present, mean that the
    // two id sets are the same.
    EXPECT_EQ(ids.size(), english.size()) << code;
    HGLOBAL block = GlobalManager::GetZipData(tbase::UTF8ToUTF16(path));
    ASSERT_TRUE(table.LoadFromMemory(block));
    GlobalFree(block);
    for (const auto& [id, placeholders] : english) {
      // Must come before ids[id], which would insert a missing id with no placeholders.
      ASSERT_TRUE(ids.count(id)) << code << " lacks " << id;
      EXPECT_EQ(ids[id], placeholders) << code << " " << id;
      EXPECT_FALSE(table.GetStringUtf8(id).empty()) << code << " " << id;
    }
  }
}

std::string TrimmedBlanks(const std::string& text) {
  // The lower bound matters where char is signed: the UTF-8 byte 0xE4 is then -28 and would be
  // trimmed as a blank without it. Tabs and the "\r" of a Windows line end fall within 0 to 29.
  auto blank = [](char c) { return c == ' ' || (c >= 0 && c <= 29); };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(text[begin])) {
    ++begin;
  }
  while (end > begin && blank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

// A line the table would drop or overwrite shows as an empty label or the wrong text: every line
// that is not blank or a comment must be one id, one "=" and a text without "=".
TEST_F(BuiltInResourcesTest, EveryLanguageLineIsAnEntryWithAText) {
  for (const char* code : kLanguages) {
    std::istringstream lines(Item(std::string("resources/lang/") + code + ".ini"));
    std::set<std::string> ids;
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      line = TrimmedBlanks(line);
      if (line.empty() || line[0] == ';') {
        continue;
      }
      std::string where = std::string(code) + ".ini:" + std::to_string(number);
      size_t equals = line.find('=');
      // Has to stop the test here: with npos, equals + 1 wraps to 0 and the whole line would serve
      // as both id and text.
      ASSERT_NE(equals, std::string::npos) << where;
      std::string id = TrimmedBlanks(line.substr(0, equals));
      std::string text = TrimmedBlanks(line.substr(equals + 1));
      EXPECT_EQ(id.rfind("STRING_", 0), 0u) << where;
      EXPECT_FALSE(text.empty()) << where << " " << id;
      EXPECT_EQ(text.find('='), std::string::npos) << where << " " << id;
      EXPECT_TRUE(ids.insert(id).second) << where << " repeats " << id;
    }
  }
}

// The game's name and a unit are the same in every language; a few languages use the English
// word itself.
const std::set<std::string> kSameInEveryLanguage = {"STRING_GAME_TITLE",
                                                    "STRING_DOWNLOAD_LIMIT_SPEED_RANGE"};
// Pairs of language code and id whose text may equal the English one. A pair only switches off the
// comparison, so one that is no longer needed goes unnoticed.
const std::set<std::pair<std::string, std::string>> kEnglishWordsInUse = {
    {"de", "STRING_UPDATE_NOTICE"},
    {"it", "STRING_PRIVACY"},
    {"it", "STRING_PREDLC_WND_TITLE"},
    {"ja", "STRING_COPYRIGHT"},
    {"ko", "STRING_COPYRIGHT"}};

// A text copied from the English file passes every other check; the language list, which shows
// each language in its own name, is the one place where every file must read alike.
TEST_F(BuiltInResourcesTest, EveryLanguageIsTranslatedAndNamesTheLanguagesAlike) {
  ui::LanguageTable& table = ui::LanguageTable::GetInstance();
  // Loads one language into the shared table and copies its texts out, so the English map stays
  // valid when the next language replaces the table. It asks for the English ids, so an id the
  // language lacks comes back as an empty text.
  auto texts_of = [&](const std::string& code) {
    HGLOBAL block =
        GlobalManager::GetZipData(tbase::UTF8ToUTF16("resources/lang/" + code + ".ini"));
    EXPECT_TRUE(table.LoadFromMemory(block));
    GlobalFree(block);
    std::map<std::string, std::string> texts;
    for (const auto& [id, placeholders] : IdsAndPlaceholders(Item("resources/lang/en.ini"))) {
      texts[id] = table.GetStringUtf8(id);
    }
    return texts;
  };
  auto english = texts_of("en");
  for (const char* code : kLanguages) {
    if (std::string(code) == "en") {
      continue;
    }
    auto texts = texts_of(code);
    for (const auto& [id, text] : english) {
      bool language_name = id.rfind("STRING_LANG_", 0) == 0;
      if (language_name) {
        EXPECT_EQ(texts[id], text) << code << " " << id;
      } else if (!kSameInEveryLanguage.count(id) && !kEnglishWordsInUse.count({code, id})) {
        EXPECT_NE(texts[id], text) << code << " " << id << " is still English";
      }
    }
  }
}

TEST_F(BuiltInResourcesTest, GlobalSkinParses) {
  std::string global = Item("resources/themes/default/global.xml");
  ui::XmlMarkup markup;
  ASSERT_TRUE(markup.LoadFromUtf8(global.data(), global.size()));
  // Element 1 is the root, since slot 0 of the element table holds no element.
  EXPECT_STREQ(markup.GetName(1), L"Global");
}

// Walks objects and arrays recursively and builds the path for the failure message, such as
// "/Titles/en/title_main". Only strings containing "://" are checked, and they must begin with the
// scheme, so a link in the middle of a sentence fails. Numbers, booleans and null have no children
// and end the recursion.
void ExpectWebLinks(const Json::Value& value, const std::string& where) {
  if (value.isString()) {
    std::string text = value.asString();
    if (text.find("://") != std::string::npos) {
      EXPECT_TRUE(text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0) << where;
    }
    return;
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    ExpectWebLinks(*it, where + "/" + (value.isObject() ? it.name() : std::to_string(it.index())));
  }
}

TEST_F(BuiltInResourcesTest, RegionalConfigurationIsJsonWithWebLinksOnly) {
  // The resource path is process-wide, so it is set just for this read and then put back to empty.
  GlobalManager::SetResourcePath(L"resources\\themes\\default");
  std::string text;
  ASSERT_TRUE(GlobalManager::ReadResourceFile(L"common_config.json", text));
  GlobalManager::SetResourcePath(L"");
  Json::Value root;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
  for (const char* section : {"OverwriteStrings", "Titles", "Privacy", "Service", "Forum", "FAQ"}) {
    EXPECT_TRUE(root.isMember(section)) << section;
  }
  // Looking up a missing member yields a null value, so an absent title fails the type check here.
  EXPECT_TRUE(root["Titles"]["en"]["title_main"].isString());
  EXPECT_TRUE(root["Forum"]["en"].isArray());
  ExpectWebLinks(root, "");
}

}  // namespace
