// The look shipped in the resource zip: the global skin holds every font, colour and class the
// windows name, each class applies to its kind of control with only words that control knows,
// and every image a skin, a class or the regional configuration names is in the zip and decodes
// at the size its name gives.

#include <json/json.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/code_page_conversion.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/resource_api.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/list_container_element.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/controls/scroll_bar.h"
#include "ui/core/font_record.h"
#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"
#include "ui/core/resource_zip.h"
#include "ui/core/xml_markup.h"
#include "ui/core/xml_markup_node.h"
#include "ui/framework/hbox.h"

namespace {

using ui::GlobalManager;

// Ends in a slash, so file names are appended to it directly.
constexpr char kTheme[] = "resources/themes/default/";

// A control that records every word it is given and the ones none of its classes knew.
template <typename Base>
class Strict : public Base {
 public:
  // The word is noted before the base handles it, so the record keeps the order of the class text
  // and includes words the base does not know.
  void SetAttribute(const std::wstring& name, const std::wstring& value) override {
    given.push_back(tbase::UTF16ToUTF8(name));
    Base::SetAttribute(name, value);
  }
  std::vector<std::string> given;
  std::vector<std::string> unknown;

 protected:
  // Reached when no class in the chain claimed the word. The base version is not called, so the
  // word is only recorded.
  void OnUnknownAttribute(const std::wstring& name, const std::wstring& /*value*/) override {
    unknown.push_back(tbase::UTF16ToUTF8(name));
  }
};

// Copies of the two lists, so they outlive the control they were taken from.
struct Applied {
  std::vector<std::string> given;
  std::vector<std::string> unknown;
};

template <typename Base>
Applied ApplyTo(const std::wstring& class_name) {
  Strict<Base> control;
  // The class is looked up by name among those the global skin registered, so the skin must be
  // loaded first. The words arrive through the virtual SetAttribute, which is how Strict gets to
  // see them.
  control.ApplyClass(class_name);
  return {control.given, control.unknown};
}

// The cast to unsigned char matters for UTF-8 text: bytes above 0x7F can be negative as char, and
// tolower is undefined for such values.
std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// "a/b/../c.png" as "a/c.png".
std::string Collapsed(const std::string& path) {
  std::vector<std::string> segments;
  size_t start = 0;
  // The comparison includes the end of the path, so a trailing slash yields one last empty
  // segment, which is dropped below. After the last segment start is past the end and the loop
  // stops.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    std::string segment = path.substr(start, end - start);
    // A ".." removes the segment before it. With nothing left to remove it is kept as an ordinary
    // segment, so "../a.png" stays as it is, while "main/../public/a.png" becomes "public/a.png".
    if (segment == ".." && !segments.empty())
      segments.pop_back();
    else if (!segment.empty() && segment != ".")
      segments.push_back(segment);
    start = end + 1;
  }
  std::string joined;
  // The separator goes in front of every segment but the first, so the result has no leading or
  // trailing slash and equal paths compare equal as map keys.
  for (const std::string& segment : segments)
    joined += (joined.empty() ? "" : "/") + segment;
  return joined;
}

// The file of an image attribute text: its file='...' pair, or the whole text when it has none.
std::string ImageFile(const std::string& value) {
  // The word must stand at the start or after white space, so a longer word that merely ends in
  // "file" does not match. From "file='a.png' corner='1,1,1,1'" this takes a.png.
  static const std::regex file_pair(R"((?:^|\s)(?:file|res)='([^']*)')");
  std::smatch match;
  if (std::regex_search(value, match, file_pair))
    return match[1];
  // A text that has pairs but names no file gives an empty string, which callers treat as no
  // image.
  return value.find('=') == std::string::npos ? value : std::string();
}

// The element's attributes in document order, as UTF-8.
std::vector<std::pair<std::string, std::string>> Attributes(const ui::XmlMarkup& markup,
                                                            uint32_t element) {
  ui::XmlMarkupNode node(&markup, static_cast<int32_t>(element));
  // Fills the node's attribute list, which the count and the getters below then read.
  node.ReadAttributes();
  std::vector<std::pair<std::string, std::string>> attributes;
  for (int i = 0; i < node.attribute_count(); ++i)
    attributes.emplace_back(tbase::UTF16ToUTF8(node.GetAttributeName(i)),
                            tbase::UTF16ToUTF8(node.GetAttributeValue(i)));
  return attributes;
}

class ShippedLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null module means the running test program itself, so the zip must be linked into it as a
    // resource.
    HRSRC blob = FindResourceW(nullptr, MAKEINTRESOURCEW(129), L"RESOURCES");
    ASSERT_NE(blob, nullptr);
    // The zip is read straight from the resource's memory. That memory lasts as long as the module
    // is loaded, so there is nothing to free here.
    ui::CurrentResourceZip() = ui::OpenZip(LockResource(LoadResource(nullptr, blob)),
                                           SizeofResource(nullptr, blob), ui::kZipFromMemory, "");
    ASSERT_TRUE(ui::CurrentResourceZip());
  }
  // GlobalManager's registries are shared by the whole process. They are emptied so that the next
  // test starts from nothing, and the zip is closed last, after the things loaded from it are
  // gone.
  void TearDown() override {
    GlobalManager::RemoveAllImages();
    GlobalManager::RemoveAllFonts();
    GlobalManager::RemoveAllTextColors();
    GlobalManager::RemoveAllClasses();
    GlobalManager::SetResourcePath(L"");
    GlobalManager::CloseZip();
  }

  void LoadGlobalSkin() {
    // Set before the load, which takes no argument saying where to look.
    GlobalManager::SetResourcePath(tbase::UTF8ToUTF16(kTheme));
    GlobalManager::LoadGlobalResource();
  }

  // Returns a copy of the item's bytes, or an empty string when there is no such item, so callers
  // can't tell a missing item from an empty one.
  std::string Item(const std::string& name) {
    HGLOBAL block = GlobalManager::GetZipData(tbase::UTF8ToUTF16(name));
    if (!block)
      return std::string();
    std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    // The block belongs to the caller. It is released only after the bytes have been copied into
    // the string.
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
  }

  std::vector<std::string> ItemNames() {
    std::vector<std::string> names;
    ui::ZipEntryInfo count{};
    // Asking for item -1 returns the number of items in the index field instead of describing one
    // item.
    ui::CurrentResourceZip()->reader->GetItem(-1, &count);
    for (int index = 0; index < count.index; ++index) {
      ui::ZipEntryInfo info{};
      // An item that can't be read is left out, so the list can be shorter than the count.
      if (ui::CurrentResourceZip()->reader->GetItem(index, &info) == ui::kZipOk)
        names.push_back(tbase::UTF16ToUTF8(info.name));
    }
    return names;
  }

  // Every element attribute of the skin (the xml item) that names an image, by element and word.
  void CollectSkinImages(const std::string& item, const std::string& folder) {
    std::string text = Item(item);
    ui::XmlMarkup markup;
    // A failed assertion here leaves only this helper. The failure is recorded, and the calling
    // test goes on to the next skin.
    ASSERT_TRUE(markup.LoadFromUtf8(text.data(), text.size())) << item;
    for (uint32_t element = 1; element < markup.count(); ++element) {
      for (const auto& [word, value] : Attributes(markup, element)) {
        std::string name = Lower(word);
        // Keeps the words that end in "image", whatever their case, such as bkimage. The length is
        // tested first because size() - 5 would wrap round for a shorter name.
        if (name.size() < 5 || name.compare(name.size() - 5, 5, "image") != 0)
          continue;
        std::string file = ImageFile(value);
        // Collapsing gives one key to an image reached from different folders: "../public/a.png"
        // named from main/ and from setup/ both end up as public/a.png. The set then gathers the
        // places that named it.
        if (!file.empty())
          named_[Collapsed(folder + file)].insert(item + " " + name);
      }
    }
  }

  // Image paths of the regional configuration, named from the main window's folder.
  void CollectConfigImages(const Json::Value& value) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (value.isObject() && it->isString() && it.name().find("Image") != std::string::npos)
        named_[Collapsed(std::string(kTheme) + "main/" + it->asString())].insert("common_config");
      else if (it->isObject() || it->isArray())
        CollectConfigImages(*it);
    }
  }

  // Image path to where it was named.
  std::map<std::string, std::set<std::string>> named_;
};

TEST_F(ShippedLookTest, GlobalSkinHoldsEveryFontAndColourTheWindowsName) {
  // Comes before the skin is loaded, so the test fonts are in place when the skin's fonts are
  // registered.
  ASSERT_TRUE(test_fonts::UseTestFonts());
  LoadGlobalSkin();

  struct FontCase {
    const wchar_t* id;
    int size;
    bool bold;
    bool underline;
  };
  const FontCase fonts[] = {
      {L"system_12", 12, false, false},
      {L"system_14", 14, false, false},
      {L"system_16", 16, false, false},
      {L"system_17", 17, false, false},
      {L"system_18", 18, false, false},
      {L"system_20", 20, false, false},
      {L"system_bold_14", 14, true, false},
      {L"system_bold_16", 16, true, false},
      {L"system_bold_18", 18, true, false},
      {L"system_bold_20", 20, true, false},
      {L"system_bold_22", 22, true, false},
      {L"system_bold_30", 30, true, false},
      {L"system_bold_underline_18", 18, true, true},
      {L"system_button_bold_18", 18, true, false},
  };
  for (const FontCase& font : fonts) {
    ui::FontRecord* record = GlobalManager::GetFont(font.id);
    // Fatal, because the checks below read through the pointer.
    ASSERT_NE(record, nullptr) << tbase::UTF16ToUTF8(font.id);
    // A record can exist without a font behind it, so the handle is checked separately from the
    // description.
    EXPECT_NE(record->font, nullptr) << tbase::UTF16ToUTF8(font.id);
    EXPECT_EQ(record->size, font.size) << tbase::UTF16ToUTF8(font.id);
    EXPECT_EQ(record->bold, font.bold) << tbase::UTF16ToUTF8(font.id);
    EXPECT_EQ(record->underline, font.underline) << tbase::UTF16ToUTF8(font.id);
  }

  // Read from the file: a missing colour and a clear one both look up as 0.
  std::string text = Item(std::string(kTheme) + "global.xml");
  ui::XmlMarkup markup;
  ASSERT_TRUE(markup.LoadFromUtf8(text.data(), text.size()));
  std::map<std::string, std::string> colours;
  for (uint32_t element = 1; element < markup.count(); ++element) {
    // Only TextColor elements count here. Fonts and classes share the same file.
    if (std::wstring(markup.GetName(element)) != L"TextColor")
      continue;
    std::map<std::string, std::string> words;
    for (const auto& [word, value] : Attributes(markup, element))
      words[word] = value;
    // emplace refuses a name that is already present, so a colour defined twice fails here instead
    // of one definition quietly hiding the other.
    EXPECT_TRUE(colours.emplace(words["name"], words["value"]).second)
        << "twice: " << words["name"];
  }
  const char* const names[] = {"textdefaultcolor",
                               "textdefaultdisablecolor",
                               "black",
                               "brown",
                               "dark_gray",
                               "gray",
                               "gray34",
                               "gray52",
                               "gray66",
                               "gray7f",
                               "gray80",
                               "gray81",
                               "graya2",
                               "grayb4",
                               "grayba",
                               "graydb",
                               "graye5",
                               "green02",
                               "light_green",
                               "red",
                               "transbkblack",
                               "transbkblack_p10",
                               "transbkblack_p5",
                               "transbkblack_p80",
                               "transbkgray",
                               "transbkwhite_p40",
                               "white",
                               "yellow",
                               "yellow30",
                               "yellow59"};
  static const std::regex argb("#[0-9A-Fa-f]{8}");
  for (const char* name : names) {
    // Tested with count because operator[] would insert an empty value for a missing name, and
    // taking substr(1) of that would throw.
    ASSERT_TRUE(colours.count(name)) << name;
    EXPECT_TRUE(std::regex_match(colours[name], argb)) << name << " " << colours[name];
    // The text without its "#" is read as hexadecimal: "#FF102030" must look up as 0xFF102030.
    // This ties the registered colour to what the file says.
    EXPECT_EQ(GlobalManager::GetTextColor(tbase::UTF8ToUTF16(name)),
              std::stoul(colours[name].substr(1), nullptr, 16))
        << name;
  }
}

TEST_F(ShippedLookTest, EveryClassAppliesToItsControlWithKnownWordsOnly) {
  LoadGlobalSkin();
  // The language list is a combo, a box whose own words the class does not use.
  const std::map<std::wstring, std::function<Applied(const std::wstring&)>> kinds = {
      {L"btn_close", ApplyTo<ui::ButtonTemplate<ui::Control>>},
      {L"btn_pause", ApplyTo<ui::ButtonTemplate<ui::Control>>},
      {L"btn_continue", ApplyTo<ui::ButtonTemplate<ui::Control>>},
      {L"btn_download_predlc", ApplyTo<ui::ButtonTemplate<ui::Control>>},
      {L"btn_continue_predlc", ApplyTo<ui::ButtonTemplate<ui::Control>>},
      {L"btn_pause_predlc", ApplyTo<ui::ButtonTemplate<ui::Control>>},
      {L"progress_white", ApplyTo<ui::Progress>},
      {L"btn_radio", ApplyTo<ui::OptionTemplate<ui::Control>>},
      {L"btn_check", ApplyTo<ui::CheckBoxTemplate<ui::Control>>},
      {L"language_list", ApplyTo<ui::HBox>},
      {L"language_item", ApplyTo<ui::ListContainerElement>},
      {L"vscrollbar", ApplyTo<ui::ScrollBar>},
      {L"hscrollbar", ApplyTo<ui::ScrollBar>},
  };
  // Matches name="value" or name='value' with optional space round the equals sign. The first
  // group is the name alone, so the text width="12" bkcolor='red' gives width and bkcolor.
  static const std::regex pair(R"(([A-Za-z0-9_]+)\s*=\s*("[^"]*"|'[^']*'))");
  for (const auto& [name, apply] : kinds) {
    std::string label = tbase::UTF16ToUTF8(name);
    std::string list = tbase::UTF16ToUTF8(GlobalManager::GetClassAttributes(name));
    // An empty list means the class is missing or has no words. Going on would compare two empty
    // lists and pass.
    ASSERT_FALSE(list.empty()) << label;
    std::vector<std::string> written;
    // The search skips text it can't match and carries on, so it also finds the pairs that follow
    // a malformed one. The control stops reading at that point, which makes its own list shorter
    // and the comparison below fail.
    for (std::sregex_iterator it(list.begin(), list.end(), pair), end; it != end; ++it)
      written.push_back((*it)[1]);

    Applied applied = apply(name);

    EXPECT_EQ(applied.given, written) << label << ": the list stops at a malformed pair";
    // The message is evaluated only when the check fails, and then the list has at least one
    // entry, so front() is valid.
    EXPECT_TRUE(applied.unknown.empty()) << label << ": unknown " << applied.unknown.front();
  }
}

TEST_F(ShippedLookTest, EveryNamedImageIsInTheZipAtItsSize) {
  for (const std::string& item : ItemNames()) {
    // rfind with position 0 can match only at the start, which makes it a prefix test. The length
    // check keeps the substr offset from wrapping round.
    if (item.rfind(kTheme, 0) != 0 || item.size() < 4 || item.substr(item.size() - 4) != ".xml")
      continue;
    // A skin's images are named from its window's folder; the global skin's from any window's.
    std::string folder = item.substr(0, item.rfind('/') + 1);
    // The global skin has no window folder of its own, so main/ stands in for one. A name that
    // first steps out with "../" resolves to the same image from whichever window folder it is
    // used.
    CollectSkinImages(item, folder == kTheme ? std::string(kTheme) + "main/" : folder);
  }
  Json::Value config;
  std::string text = Item(std::string(kTheme) + "common_config.json");
  // newCharReader returns an object the caller must delete, hence the unique_ptr.
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  // Fatal, so the configuration is walked only once it has parsed.
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &config, nullptr));
  CollectConfigImages(config);
  // Named by the framework itself: the default window shadow.
  named_[std::string(kTheme) + "public/bk_shadow.png"].insert("window shadow");
  // Named by the window skins; listed here until each window's skin names them itself.
  for (const char* image : {"main/bg.png",
                            "main/dot_empty.png",
                            "main/dot_filled.png",
                            "main/logo_18x18.png",
                            "main/img_btn_ChangeInstallPath_normal.png",
                            "main/img_btn_ChangeInstallPath_hovered.png",
                            "main/img_predownloadBG.png",
                            "main/img_finish.png",
                            "msgbox/bg.png",
                            "msgbox/img_btn_blue_156x52_normal.png",
                            "msgbox/img_btn_blue_156x52_hovered.png",
                            "msgbox/img_btn_gray_156x52_normal.png",
                            "msgbox/img_btn_gray_156x52_hovered.png",
                            "optionsbox/bg.png",
                            "optionsbox/img_btn_blue_156x52_normal.png",
                            "optionsbox/img_btn_blue_156x52_hovered.png",
                            "setting/bg.png",
                            "setting/img_edit_normal.png",
                            "setting/img_edit_disable.png",
                            "setting/img_btn_blue_188x56_normal.png",
                            "setting/img_btn_gray_188x56_normal.png",
                            "predlc/img_predownloadPatternBG.png",
                            "predlc/img_btn_blue_156x52_normal.png",
                            "predlc/img_btn_gray_156x52_normal.png",
                            "setup/bg.png",
                            "setup/img_btn_blue_100x40_normal.png",
                            "setup/img_btn_yellow_388x84_normal.png",
                            "public/app_icon_16.png",
                            "public/app_icon_256.png"})
    named_[std::string(kTheme) + image].insert("the windows");
  // Guards against collectors that find next to nothing. The names added by hand above come to 30,
  // so the skins and the configuration must supply at least 11 others.
  ASSERT_GT(named_.size(), 40u);

  // Two forms carry a size. "_156x52_normal.png" fills groups 1 and 2, and the state word is
  // optional. "_16.png" fills only group 3, which stands for a square image.
  static const std::regex sized(R"(_(\d+)x(\d+)(?:_[a-z]+)?\.png$|_(\d+)\.png$)");
  for (const auto& [path, where] : named_) {
    // The keys are whole paths from the root of the zip, and this test sets no resource path. A
    // null result means the image was not found or did not decode.
    std::shared_ptr<ui::ImageInfo> image = GlobalManager::GetImage(tbase::UTF8ToUTF16(path));
    ASSERT_NE(image, nullptr) << path << " named by " << *where.begin();
    std::smatch size;
    // Runs after the null check, so an image with no size in its name, such as bg.png, still has
    // to load.
    if (!std::regex_search(path, size, sized))
      continue;
    // When the first form did not match, width and height both come from group 3, so
    // app_icon_16.png must be 16 by 16.
    int width = std::stoi(size[1].matched ? size[1].str() : size[3].str());
    int height = std::stoi(size[2].matched ? size[2].str() : size[3].str());
    EXPECT_EQ(image->width, width) << path;
    EXPECT_EQ(image->height, height) << path;
  }
}

}  // namespace
