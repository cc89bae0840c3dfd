/*
 * Opens the resource zip and turns common_config.json into titles, links and jump links for the
 * settings language. LoadCommonConfig parses the whole text first, then lets one reader per
 * section fill LauncherData, each passing over entries it cannot use. A jump link carries a key
 * into common_links, which OpenUrl can resolve to the address. ReloadResources repeats the
 * sequence on the UI thread, zip first, and then hands control back through its completion.
 */
#include "launcher/data/regional_config.h"

#include "base/code_page_conversion.h"
#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/skin_reload_service.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "platform/win32/shell_api.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/core/resource_zip.h"

namespace {

// The member for the settings language, else "en", else the section itself.
Json::Value ForLanguage(const Json::Value& section, const std::string& language) {
  // With language "fr", a section holding only "de" and "en" yields its "en" member. A section
  // with neither "fr" nor "en" is returned whole, so one value can serve all languages without
  // being nested.
  Json::Value found;
  if (FindJsonMember(section, language, found) || FindJsonMember(section, "en", found))
    return found;
  return section;
}

std::string TextMember(const Json::Value& object, const char* name) {
  // Looking up a name in a JSON value that is neither an object nor null is an error in the
  // library, so other kinds are stopped here.
  if (!object.isObject())
    return std::string();
  const Json::Value& value = object[name];
  return value.isString() ? value.asString() : std::string();
}

void ReadOverrides(const Json::Value& root) {
  const Json::Value& strings = root["OverwriteStrings"];
  if (!strings.isArray())
    return;
  for (const Json::Value& entry : strings) {
    if (!entry.isObject() || !entry["key"].isString() || !entry["value"].isString())
      continue;
    ui::LanguageTable::GetInstance().SetOverride(tbase::UTF8ToUTF16(entry["key"].asString()),
                                                 tbase::UTF8ToUTF16(entry["value"].asString()));
  }
}

void ReadTitles(const Json::Value& root, const std::string& language, LauncherData& data) {
  Json::Value titles = ForLanguage(root["Titles"], language);
  for (const char* name : {"title_main", "title_sub"}) {
    if (titles.isObject() && titles[name].isString())
      data.common_titles[name] = tbase::UTF8ToUTF16(titles[name].asString());
  }
}

void ReadLinks(const Json::Value& root, const std::string& language, LauncherData& data) {
  for (const char* name : {"Privacy", "Service"}) {
    Json::Value link = ForLanguage(root[name], language);
    if (link.isString())
      data.common_links[name] = link.asString();
  }
}

void ReadForum(const Json::Value& root, const std::string& language, LauncherData& data) {
  Json::Value items = ForLanguage(root["Forum"], language);
  if (!items.isArray())
    return;
  for (const Json::Value& item : items) {
    std::string name = TextMember(item, "name");
    std::string normal = TextMember(item, "NormalImage");
    std::string hot = TextMember(item, "HotImage");
    // An entry needs its name and both images; a missing url or tooltip does not exclude it and is
    // stored as empty text.
    if (name.empty() || normal.empty() || hot.empty())
      continue;
    // The same key goes into both containers: an item named "News" stores its address under
    // "Forum_News" and its jump link refers to it by that key. Two items with one name share the
    // later address.
    data.common_links["Forum_" + name] = TextMember(item, "url");
    data.jump_links.push_back({normal, hot, TextMember(item, "Tooltips"), "Forum_" + name});
  }
}

void ReadFaq(const Json::Value& root, const std::string& language, LauncherData& data) {
  const Json::Value& faq = root["FAQ"];
  if (!faq.isObject())
    return;
  std::string normal = TextMember(faq, "NormalImage");
  std::string hot = TextMember(faq, "HotImage");
  // The images are common to all languages and come from the section itself; only the address and
  // tooltip are looked up per language.
  Json::Value local = ForLanguage(faq, language);
  if (normal.empty() || hot.empty())
    return;
  data.common_links["FAQ"] = TextMember(local, "url");
  data.jump_links.push_back({normal, hot, TextMember(local, "Tooltips"), "FAQ"});
}

}  // namespace

void OpenResourceZip() {
  std::wstring delivered = NormalizeDirPathW(L".", true) + L"resources.zip";
  std::wstring copy = NormalizeDirPathW(GetUpdateDirW(), true) + L"tmp_resources.zip";
  ui::OpenResourceZipFrom(delivered, copy);
}

bool LoadCommonConfig(LauncherData& data) {
  std::string text, errors;
  // No regional variant name is defined, so the common file is the one every installation reads.
  if (!ui::GlobalManager::ReadResourceFile(L"common_config.json", text))
    return false;
  Json::Value root;
  if (!ParseJson(text, root, errors) || !root.isObject())
    return false;
  std::string language = data.GetSettings().language;
  // Cleared only once the new text has parsed. The readers add to these containers, so without
  // clearing, a reload would repeat the jump links and keep entries the new configuration lacks.
  data.common_titles.clear();
  data.common_links.clear();
  data.jump_links.clear();
  ReadOverrides(root);
  ReadTitles(root, language, data);
  ReadLinks(root, language, data);
  ReadForum(root, language, data);
  ReadFaq(root, language, data);
  return true;
}

void LauncherData::OpenUrl(const std::string& text, bool by_name) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  if (!main_window || text.empty())
    return;
  std::string address = text;
  if (by_name) {
    // find is used rather than indexing, so that an unknown name opens nothing and adds no empty
    // entry.
    auto found = common_links.find(text);
    if (found == common_links.end())
      return;
    address = found->second;
  }
  ShellExecuteA(main_window, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void LauncherData::ReloadResources(std::function<void()> completion) {
  bool posted = ThreadRegistry::PostTask(kThreadUI, [this, completion] {
    // The order matters: the skin and the configuration must be read from the newly opened zip,
    // not the previous one.
    OpenResourceZip();
    ReloadSkinThroughService();
    resources_zip_state = 0;
    // The window is told to reload its content only when new data was read; the completion below
    // is posted in either case.
    if (LoadCommonConfig(*this))
      PostToMainWindow(kMsgReloadContent, 0, 0);
    ThreadRegistry::PostTask(kThreadMisc, completion);
  });
  // With no UI thread nothing is reloaded, but the completion still runs, directly on the calling
  // thread, so that the caller's sequence goes on.
  if (!posted && completion)
    completion();
}
