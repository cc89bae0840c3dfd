/*
 * Opens a patch file for reading in pieces. Open checks the sizes, notes where the stream begins
 * and reads the payload's header through a first inflater. AddInflater gives further independent
 * readers of the same stream, and Verify judges them all together.
 */
#include "launcher/update/patch_stream.h"

#include <algorithm>

#include "launcher/update/patch_file.h"
#include "launcher/update/patch_inflater.h"
#include "platform/win32/file_api.h"

PatchStream::PatchStream() = default;
PatchStream::~PatchStream() = default;

int PatchStream::Open(HANDLE file) {
  uint32_t payload_size = 0;
  uint32_t stream_size = 0;
  int sizes = ReadPatchSizes(file, payload_size, stream_size);
  if (sizes != 1)
    return sizes;
  LARGE_INTEGER zero{};
  LARGE_INTEGER here{};
  if (!SetFilePointerEx(file, zero, &here, FILE_CURRENT))
    return -5;
  if (!PatchSizesArePlausible(payload_size, stream_size))
    return -7;
  file_ = file;
  stream_offset_ = here.QuadPart;
  stream_size_ = stream_size;
  payload_length_ = payload_size;
  // A failure here stays recorded in the inflater and makes Verify return false.
  AddInflater().Read(header_, std::min(payload_length_, kPatchHeaderSize));
  return 1;
}

PatchInflater& PatchStream::AddInflater() {
  inflaters_.push_back(std::make_unique<PatchInflater>(file_, stream_offset_, stream_size_));
  return *inflaters_.back();
}

bool PatchStream::Verify() {
  PatchInflater* furthest = nullptr;
  for (const std::unique_ptr<PatchInflater>& inflater : inflaters_) {
    if (inflater->failed())
      return false;
    if (!furthest || inflater->position() > furthest->position())
      furthest = inflater.get();
  }
  if (!furthest)
    return false;
  // All inflaters read the same stream, so finishing the one furthest along checks the whole of it
  // with the least work.
  return furthest->Skip(payload_length_ - furthest->position()) && furthest->EndsHere();
}
