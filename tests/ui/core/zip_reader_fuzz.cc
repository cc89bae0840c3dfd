// Hostile archives: opening, describing, finding and reading every item must stay inside the
// input and report failures as codes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/core/resource_zip.h"
#include "ui/core/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ui::CurrentResourceZip() = ui::OpenZip(data, static_cast<DWORD>(size), ui::kZipFromMemory, "");
  if (!ui::CurrentResourceZip()) {
    return 0;
  }
  ui::ZipReader& reader = *ui::CurrentResourceZip()->reader;
  std::vector<unsigned char> buffer;
  for (int i = 0; i < reader.item_count() && i < 64; ++i) {
    ui::ZipEntryInfo info{};
    if (reader.GetItem(i, &info) != ui::kZipOk) {
      continue;
    }
    int found = -1;
    ui::FindZipItem(info.name, &found, &info);
    buffer.assign(info.uncompressed_size, 0);
    reader.Unzip(i, buffer.data(), info.uncompressed_size);
    // The same item again in small pieces, as a caller continuing after a full buffer does.
    unsigned char piece[7];
    for (int round = 0; round < 16 && reader.Unzip(i, piece, sizeof(piece)) == ui::kZipMore;
         ++round) {
    }
  }
  ui::CurrentResourceZip().reset();
  return 0;
}
