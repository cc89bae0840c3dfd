/*
 * Builds patch files in memory from the inside out. PatchInteger encodes one number, PatchPayload
 * joins such numbers and the raw blocks into a payload, and PatchContainer compresses that payload
 * behind its two sizes.
 */
#include "tests/launcher/update/patch_fixture.h"

#include <zlib.h>

#include "launcher/update/patch_format.h"

std::string PatchInteger(int64_t value) {
  uint8_t bytes[8];
  EncodePatchInteger(value, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

std::string PatchPayload(const std::vector<TestTriple>& triples,
                         const std::string& diff,
                         const std::string& extra,
                         int64_t new_size) {
  std::string control;
  for (const TestTriple& triple : triples)
    control += PatchInteger(triple.add) + PatchInteger(triple.copy) + PatchInteger(triple.seek);
  return std::string("BSDIFN40") + PatchInteger(static_cast<int64_t>(control.size())) +
         PatchInteger(static_cast<int64_t>(diff.size())) + PatchInteger(new_size) + control + diff +
         extra;
}

std::string PatchContainer(const std::string& payload, int64_t stated_size) {
  // The worst-case size goes in and compress overwrites room with the size it used, so the resize
  // below must come after it.
  uLongf room = compressBound(payload.size());
  std::string stream(room, '\0');
  compress(reinterpret_cast<Bytef*>(stream.data()), &room,
           reinterpret_cast<const Bytef*>(payload.data()), payload.size());
  stream.resize(room);
  uint32_t sizes[2] = {static_cast<uint32_t>(stated_size < 0 ? payload.size() : stated_size),
                       static_cast<uint32_t>(stream.size())};
  std::string container;
  for (uint32_t size : sizes) {
    // Least significant byte first on any host: 5000 is 0x1388 and becomes 88 13 00 00.
    for (int i = 0; i < 4; ++i)
      container.push_back(static_cast<char>(size >> (8 * i)));
  }
  return container + stream;
}
