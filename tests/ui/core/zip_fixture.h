/*
 * Writes small archives to disk for tests and moves whole files in and out of memory as byte
 * strings. WriteZipFixture turns a list of items into a finished archive; ReadBytes can then load
 * it, so that a test can open it from memory or damage chosen bytes, and WriteBytes puts such
 * bytes back on disk. The calls share no state except the files themselves.
 */
#pragma once

// Zip archives written by the tests themselves, item by item, with minizip's zip writer.

#include <minizip/zip.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ZipFixtureItem {
  std::string name;
  std::string content;
  std::string local_extra = {};
  int method = Z_DEFLATED;
  int version_made_by = 0;
  unsigned long external_attributes = 0;
  const char* password = nullptr;
  unsigned long dos_date = 0x5C210000;  // 2026-01-01 00:00:00
};

inline bool WriteZipFixture(const std::string& path, const std::vector<ZipFixtureItem>& items) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    return false;
  }
  bool ok = true;
  for (const ZipFixtureItem& item : items) {
    zip_fileinfo info{};
    info.dosDate = item.dos_date;
    info.external_fa = item.external_attributes;
    // minizip takes the CRC of the plain text up front because a password's encryption header is
    // built from it.
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(item.content.data()),
                              static_cast<uInt>(item.content.size()));
    // After the first failure ok stays false and the remaining writer calls are skipped, while
    // zipClose still runs to release the archive.
    ok = ok && zipOpenNewFileInZip4(zip, item.name.c_str(), &info,
                                    item.local_extra.empty() ? nullptr : item.local_extra.data(),
                                    static_cast<uInt>(item.local_extra.size()), nullptr, 0, nullptr,
                                    item.method, item.method ? 9 : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, item.password, crc,
                                    static_cast<uLong>(item.version_made_by), 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, item.content.data(),
                                   static_cast<unsigned>(item.content.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
