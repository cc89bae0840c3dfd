/*
 * Turns published files into version map JSON, flat or nested, with the same md5 and size entry
 * per file in both.
 */
#include "tools/publisher/version_map_text.h"

#include <json/json.h>

#include "launcher/files/json_util.h"

namespace {

Json::Value Entry(const std::string& md5, int64_t size) {
  Json::Value entry(Json::objectValue);
  entry["md5"] = md5;
  entry["size"] = static_cast<Json::Int64>(size);
  return entry;
}

}  // namespace

std::string FlatVersionMapText(const std::vector<PublishedFile>& files,
                               const std::string& version) {
  Json::Value root(Json::objectValue);
  for (const PublishedFile& file : files)
    root[file.name] = Entry(file.md5, file.size);
  // Set after the files, so a file named "version" would lose its entry to this one.
  root["version"] = Entry(version, 0);
  return WriteJsonText(root);
}

std::string ListVersionMapText(const std::vector<PublishedFile>& files,
                               const std::string& version) {
  // Left null rather than made an object; the first name assigned turns it into one.
  Json::Value list;
  for (const PublishedFile& file : files)
    list[file.name] = Entry(file.md5, file.size);
  Json::Value root(Json::objectValue);
  root["list"] = list;
  root["version"] = version;
  return WriteJsonText(root);
}
