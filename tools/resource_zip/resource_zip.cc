// Builds the resource zip: resource_zip OUTPUT PREFIX FOLDER... [--skip=RELATIVE]...
// Every file below each FOLDER becomes the item PREFIX/relative/path, in name order, deflated,
// with a fixed time stamp, so that the same folders always give the same archive. The folders
// are the committed resources and the images rendered from their sources at build time; a name
// found in two folders is an error, so a rendered image never hides a committed file. A skipped
// relative path (a file or a whole folder, such as the image sources) stays out of the zip.

#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kSkipOption[] = "--skip=";

struct Arguments {
  std::string output;
  std::string prefix;
  std::vector<fs::path> folders;
  std::vector<std::string> skipped;
};

bool IsSkipped(const std::string& name, const std::vector<std::string>& skipped) {
  for (const std::string& skip : skipped) {
    if (name == skip || name.rfind(skip + "/", 0) == 0) {
      return true;
    }
  }
  return false;
}

// Item name to source file; false when two folders hold the same name.
bool CollectFiles(const Arguments& arguments, std::map<std::string, fs::path>& files) {
  for (const fs::path& folder : arguments.folders) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) {
        continue;
      }
      std::string name = fs::relative(entry.path(), folder).generic_string();
      if (IsSkipped(name, arguments.skipped)) {
        continue;
      }
      if (!files.emplace(name, entry.path()).second) {
        std::cerr << name << " is in more than one folder\n";
        return false;
      }
    }
  }
  return true;
}

bool AddFile(zipFile zip, const std::string& name, const fs::path& source) {
  std::ifstream input(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (!input.good() && !input.eof()) {
    std::cerr << "cannot read " << source << "\n";
    return false;
  }
  zip_fileinfo info{};
  info.tmz_date.tm_year = 2026;
  info.tmz_date.tm_mon = 0;
  info.tmz_date.tm_mday = 1;
  info.external_fa = 0644u << 16;
  if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          9) != ZIP_OK) {
    std::cerr << "cannot add " << name << "\n";
    return false;
  }
  bool written =
      zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
  return zipCloseFileInZip(zip) == ZIP_OK && written;
}

bool WriteZip(const std::string& output,
              const std::string& prefix,
              const std::map<std::string, fs::path>& files) {
  std::string temporary = output + ".tmp";
  zipFile zip = zipOpen(temporary.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    std::cerr << "cannot create " << temporary << "\n";
    return false;
  }
  bool ok = true;
  for (const auto& [name, source] : files) {
    ok = ok && AddFile(zip, prefix.empty() ? name : prefix + "/" + name, source);
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok || std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
  if (argc < 4) {
    return false;
  }
  arguments.output = argv[1];
  arguments.prefix = argv[2];
  for (int i = 3; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.rfind(kSkipOption, 0) == 0) {
      arguments.skipped.push_back(argument.substr(sizeof(kSkipOption) - 1));
    } else {
      arguments.folders.emplace_back(argument);
    }
  }
  return !arguments.folders.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, arguments)) {
    std::cerr << "usage: resource_zip OUTPUT PREFIX FOLDER... [--skip=RELATIVE]...\n";
    return 2;
  }
  std::map<std::string, fs::path> files;
  if (!CollectFiles(arguments, files)) {
    return 1;
  }
  return WriteZip(arguments.output, arguments.prefix, files) ? 0 : 1;
}
