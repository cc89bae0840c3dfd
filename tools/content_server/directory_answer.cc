/*
 * Turns the answer structs into the JSON text the server sends. When raw_text is set, both Build
 * methods return it untouched, even if it is empty. Otherwise they serialize twice, first a nested
 * object and then the root that carries it as a string, so a client has to parse that string
 * again.
 */
#include "tools/content_server/directory_answer.h"

namespace {

std::string CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

Json::Value StringArray(const std::vector<std::string>& texts) {
  // Typed as an array from the start, so an empty list is written as [] and not as null.
  Json::Value array(Json::arrayValue);
  for (const std::string& text : texts)
    array.append(text);
  return array;
}

}  // namespace

std::string DirectoryAnswer::Build(const std::vector<std::string>& mirrors) const {
  if (raw_text)
    return *raw_text;
  Json::Value addresses = StringArray(dlc_addr.empty() ? mirrors : dlc_addr);
  // The launcher check reads the switches from "Others", a text that holds a JSON object.
  Json::Value others(Json::objectValue);
  others["DlcAddr"] = addresses;
  others["PatchOption"] = patch_option;
  others["UseWebExtraParam"] = use_web_extra_param;
  others["DeleteLogTXT"] = delete_log_txt;
  others["PreDlcCheck"] = predlc_check;
  if (!trans_to_game.isNull())
    others["TransToGame"] = trans_to_game;
  if (!activity_addr.empty())
    others["ActivityAddr"] = activity_addr;
  if (!force_update_launcher.empty())
    others["ForceUpdateLauncher"] = force_update_launcher;
  if (!predlc_addr.empty())
    others["PreDlcAddr"] = StringArray(predlc_addr);

  Json::Value root(Json::objectValue);
  root["DlcAddr"] = addresses;
  root["Others"] = CompactJson(others);
  if (cdn)
    root["CDN"] = *cdn;
  return CompactJson(root);
}

std::string PreDownloadAnswer::Build() const {
  if (raw_text)
    return *raw_text;
  Json::Value inner(Json::objectValue);
  inner["pc_addr"] = StringArray(pc_addr);
  Json::Value root(Json::objectValue);
  // append turns the missing member into an array of one string; with no addresses the text is
  // {"info":["{\"pc_addr\":[]}"]}.
  root["info"].append(CompactJson(inner));
  return CompactJson(root);
}
