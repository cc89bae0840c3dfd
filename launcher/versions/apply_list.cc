/*
 * Keeps the JSON record of the files an update has already applied, and extracts address lists
 * from server answers. Both jobs go through the shared JSON helpers and report failure by
 * returning false. The address lists asked for are cleared first, so a failed parse leaves nothing
 * of an earlier answer in them.
 */
#include "launcher/versions/apply_list.h"

#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"

bool ReadApplyList(const std::string& path, ApplyList& out) {
  std::string text, error;
  Json::Value root;
  if (!ReadWholeFileA(path, text) || !ParseJson(text, root, error) || !root.isObject())
    return false;
  const Json::Value& version = root["version"];
  if (!version.isString())
    return false;
  out.version = version.asString();
  const Json::Value& files = root["fileList"];
  if (!files.isArray())
    return false;
  // Names are gathered aside and swapped in once all have passed, so a refused list leaves
  // out.fileList as it was. By then out.version has already been replaced.
  std::vector<std::string> names;
  for (const Json::Value& name : files) {
    if (name.isArray() || name.isObject())
      return false;  // not a name: the list cannot be trusted
    names.push_back(name.isNull() ? std::string() : name.asString());
  }
  out.fileList.swap(names);
  return true;
}

bool WriteApplyList(const std::string& path, const ApplyList& list) {
  if (list.version.empty() || list.fileList.empty())
    return true;
  Json::Value root(Json::objectValue);
  root["version"] = list.version;
  Json::Value& files = root["fileList"] = Json::Value(Json::arrayValue);
  for (const std::string& name : list.fileList)
    files.append(name);
  return WriteJsonFile(path, root);
}

bool ParseDlcAddresses(const std::string& answer,
                       std::vector<std::string>& dlc,
                       std::vector<std::string>& pre_dlc,
                       std::string& error,
                       bool with_pre_dlc) {
  dlc.clear();
  if (with_pre_dlc)
    pre_dlc.clear();
  Json::Value root;
  if (!ParseJson(answer, root, error)) {
    if (error.empty())
      error = "empty answer";
    return false;
  }
  if (!ParseJsonStringList(root, "DlcAddr", dlc)) {
    error = "Get DlcAddr failed";
    return false;
  }
  Json::Value others, inner;
  // Others is JSON held as text, so it needs a parse of its own. It is optional: when that parse
  // fails the result is still true although error may be filled, so callers go by the return
  // value.
  if (with_pre_dlc && FindJsonMember(root, "Others", others) && others.isString()) {
    if (ParseJson(others.asString(), inner, error))
      ParseJsonStringList(inner, "PreDlcAddr", pre_dlc);
  }
  return true;
}

bool ParsePreDownloadAddresses(const std::string& answer,
                               std::vector<std::string>& addresses,
                               std::string& error) {
  addresses.clear();
  Json::Value root, first;
  std::vector<std::string> infos;
  if (!ParseJson(answer, root, error))
    return false;
  if (!ParseJsonStringList(root, "info", infos))
    return false;
  // Just the first text of info is used, and it is JSON in its own right, so pc_addr can be looked
  // up only after this second parse.
  if (!ParseJson(infos.front(), first, error))
    return false;
  return ParseJsonStringList(first, "pc_addr", addresses);
}
