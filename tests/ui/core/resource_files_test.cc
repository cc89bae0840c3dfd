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

const char* const kLanguages[] = {"en", "zh_CN", "ja", "ko",    "zh_TW", "vi", "fr", "id", "it",
                                  "es", "tr",    "th", "pt_BR", "ar",    "ru", "de", "pl", "ms"};

class BuiltInResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HRSRC blob = FindResourceW(nullptr, MAKEINTRESOURCEW(129), L"RESOURCES");
    ASSERT_NE(blob, nullptr);
    ui::CurrentResourceZip() = ui::OpenZip(LockResource(LoadResource(nullptr, blob)),
                                           SizeofResource(nullptr, blob), ui::kZipFromMemory, "");
    ASSERT_TRUE(ui::CurrentResourceZip());
  }
  void TearDown() override {
    GlobalManager::CloseZip();
    ui::LanguageTable::GetInstance().Clear();
  }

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
      std::string relative = fs::relative(entry.path(), folder).generic_string();
      if (!entry.is_regular_file() || relative.rfind("art/", 0) == 0 || relative == "README.md") {
        continue;
      }
      EXPECT_EQ(Item("resources/" + relative), ReadBytes(entry.path().string())) << relative;
      ++files;
    }
  }
  ui::ZipEntryInfo count{};
  ASSERT_EQ(ui::CurrentResourceZip()->reader->GetItem(-1, &count), ui::kZipOk);
  EXPECT_EQ(count.index, files);
}

TEST_F(BuiltInResourcesTest, EveryLanguageHasTheEnglishIdsAndPlaceholders) {
  auto english = IdsAndPlaceholders(Item("resources/lang/en.ini"));
  ASSERT_GT(english.size(), 100u);
  ui::LanguageTable& table = ui::LanguageTable::GetInstance();
  for (const char* code : kLanguages) {
    std::string path = std::string("resources\\lang\\") + code + ".ini";
    std::string text = Item(path);
    auto ids = IdsAndPlaceholders(text);
    EXPECT_EQ(ids.size(), english.size()) << code;
    HGLOBAL block = GlobalManager::GetZipData(tbase::UTF8ToUTF16(path));
    ASSERT_TRUE(table.LoadFromMemory(block));
    GlobalFree(block);
    for (const auto& [id, placeholders] : english) {
      ASSERT_TRUE(ids.count(id)) << code << " lacks " << id;
      EXPECT_EQ(ids[id], placeholders) << code << " " << id;
      EXPECT_FALSE(table.GetStringUtf8(id).empty()) << code << " " << id;
    }
  }
}

TEST_F(BuiltInResourcesTest, GlobalSkinParses) {
  std::string global = Item("resources/themes/default/global.xml");
  ui::XmlMarkup markup;
  ASSERT_TRUE(markup.LoadFromUtf8(global.data(), global.size()));
  EXPECT_STREQ(markup.GetName(1), L"Global");
}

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
  EXPECT_TRUE(root["Titles"]["en"]["title_main"].isString());
  EXPECT_TRUE(root["Forum"]["en"].isArray());
  ExpectWebLinks(root, "");
}

}  // namespace
