// Builds the resource zip from a folder: resource_zip OUTPUT FOLDER PREFIX.
// Every file below FOLDER becomes the item PREFIX/relative/path, in name order, deflated, with a
// fixed time stamp, so that the same folder always gives the same archive.

#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: resource_zip OUTPUT FOLDER PREFIX\n";
    return 2;
  }
  fs::path folder = argv[2];
  std::string prefix = argv[3];
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      names.push_back(fs::relative(entry.path(), folder).generic_string());
    }
  }
  std::sort(names.begin(), names.end());

  std::string temporary = std::string(argv[1]) + ".tmp";
  zipFile zip = zipOpen(temporary.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    std::cerr << "cannot create " << temporary << "\n";
    return 1;
  }
  bool ok = true;
  for (const std::string& name : names) {
    ok = ok && AddFile(zip, prefix.empty() ? name : prefix + "/" + name, folder / name);
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok || std::rename(temporary.c_str(), argv[1]) != 0) {
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
