/*
 * Records which byte ranges of a partial download are still missing, so that it can continue
 * later. SaveResumeInfo writes the record; LoadResumeInfo accepts it when it belongs to the same
 * content and its ranges fit, and otherwise clears it away, so that the download starts afresh.
 */
#include "launcher/update/resume_info.h"

#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"

namespace {

void DeleteStale(const std::string& local_path) {
  // Both go together: a partial file without its ranges could not be continued, and ranges without
  // the file would describe nothing.
  DeleteIfPresentA(local_path);
  DeleteIfPresentA(ResumeInfoPath(local_path));
}

bool ReadResumeJson(const std::string& local_path, Json::Value& root) {
  std::string text;
  std::string errors;
  return ReadWholeFileA(ResumeInfoPath(local_path), text) && ParseJson(text, root, errors) &&
         root.isObject();
}

// Beyond the signed range no offset lies in a file, and reading one as int64 would throw.
bool IsInteger(const Json::Value& value) {
  return value.isInt64();
}

// False for an entry that does not describe a part of the file.
bool ReadRange(const Json::Value& entry, int64_t size, ChunkRange& range, bool& open) {
  if (!entry.isObject() || !entry["index"].isInt() || !IsInteger(entry["begin"]) ||
      !IsInteger(entry["end"]))
    return false;
  range.index = entry["index"].asInt();
  range.begin = entry["begin"].asInt64();
  range.end = entry["end"].asInt64();
  // Both ends are inclusive, so begin 50 with end 49 is a finished chunk. It is reported as not
  // open and skips the bounds check.
  open = range.end >= range.begin;
  if (!open)
    return true;
  // For a size of 100 the last valid end is 99; an end of 100 is refused.
  return range.index >= 0 && range.begin >= 0 && range.end < size;
}

}  // namespace

std::string ResumeInfoPath(const std::string& local_path) {
  return local_path + ".cfg";
}

bool LoadResumeInfo(const std::string& local_path,
                    const std::string& md5,
                    int64_t size,
                    std::vector<ChunkRange>& ranges) {
  ranges.clear();
  Json::Value root;
  if (!ReadResumeJson(local_path, root))
    return false;
  const Json::Value& recorded = root["md5"];
  // Another digest means the partial data belongs to different content.
  if (!recorded.isString() || recorded.asString() != md5) {
    DeleteStale(local_path);
    return false;
  }
  const Json::Value& list = root["infoList"];
  // A missing or mistyped list is treated as an empty array, which ends in the stale case below.
  for (const Json::Value& entry : list.isArray() ? list : Json::Value(Json::arrayValue)) {
    ChunkRange range;
    bool open = false;
    if (!ReadRange(entry, size, range, open)) {
      // One bad entry discards the good ones too, so the files are deleted rather than partly
      // trusted.
      ranges.clear();
      break;
    }
    if (open)
      ranges.push_back(range);
  }
  if (!ranges.empty())
    return true;
  DeleteStale(local_path);
  return false;
}

bool SaveResumeInfo(const std::string& local_path,
                    const std::string& md5,
                    const std::list<ChunkRange>& pending) {
  // The first save may come before the target's folder exists.
  CreateFolderOfA(local_path);
  Json::Value root(Json::objectValue);
  root["md5"] = md5;
  Json::Value& list = root["infoList"] = Json::Value(Json::arrayValue);
  for (const ChunkRange& range : pending) {
    Json::Value entry(Json::objectValue);
    entry["index"] = range.index;
    entry["begin"] = static_cast<Json::Int64>(range.begin);
    entry["end"] = static_cast<Json::Int64>(range.end);
    list.append(entry);
  }
  return WriteJsonFile(ResumeInfoPath(local_path), root);
}

bool ReadResumeMd5(const std::string& local_path, const std::string& md5) {
  Json::Value root;
  return ReadResumeJson(local_path, root) && root["md5"].isString() &&
         root["md5"].asString() == md5;
}
