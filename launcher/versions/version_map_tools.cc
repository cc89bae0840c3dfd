/*
 * Hashes sets of files below the working folder and writes their digests and sizes as a JSON
 * version map. Both entry points gather paths that begin with ".\" and pass them to WriteMap, so
 * they must run with the working folder at the root of the files.
 */
#include "launcher/versions/version_map_tools.h"

#include <vector>

#include "base/code_page_conversion.h"
#include "launcher/files/file_md5.h"
#include "launcher/files/file_util.h"
#include "launcher/files/json_util.h"
#include "platform/win32/file_api.h"

namespace {

// ".\cef\sub\x.dll" -> "cef/sub/x.dll".
std::string MapName(const std::string& path) {
  // Drops the first two characters unchecked, so a path has to begin with ".\" or its name would
  // be cut.
  std::string name = path.substr(2);
  for (char& c : name) {
    if (c == '\\')
      c = '/';
  }
  return name;
}

void WriteMap(const std::vector<std::string>& paths,
              const std::wstring& version,
              const char* output) {
  // Starts as null and becomes an object with the first entry; it stays null when none of the
  // files opens.
  Json::Value list(Json::nullValue);
  for (const std::string& path : paths) {
    FILE* stream = nullptr;
    // A file that cannot be opened is left out of the map, and the others are still written.
    if (fopen_s(&stream, path.c_str(), "rb") != 0 || !stream)
      continue;
    std::string digest;
    int64_t size = 0;
    Md5OfStream(stream, digest, size);
    Json::Value entry(Json::objectValue);
    entry["md5"] = digest;
    entry["size"] = static_cast<Json::Int64>(size);
    list[MapName(path)] = entry;
  }
  Json::Value root(Json::objectValue);
  root["list"] = list;
  root["version"] = version.empty() ? std::string("1.0.0") : tbase::UTF16ToUTF8(version);
  WriteJsonFile(output, root);
}

}  // namespace

void MakeLauncherVersionMap(const std::wstring& version) {
  std::vector<std::string> paths = {".\\launcher.exe",
                                    ".\\resources.zip",
                                    ".\\SourceHanSansCNRegular.ttf",
                                    ".\\SourceHanSansCNBold.ttf",
                                    ".\\LomaN.ttf",
                                    ".\\LomaB.ttf"};
  ListFilesRecursive(".\\cef", paths, {});
  WriteMap(paths, version, ".\\launcher_version_map.txt");
}

void MakeDependenceVersionMap(const std::wstring& version) {
  std::vector<std::string> paths;
  ListFilesRecursive(".\\dependence", paths, {});
  WriteMap(paths, version, ".\\dependence_version_map.txt");
}
