#include "platform/win32/global_memory.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/win32/error_codes.h"

namespace {

// The size sits in front of the bytes; the handle is the address of the header.
struct BlockHeader {
  SIZE_T size;
  alignas(std::max_align_t) unsigned char bytes[1];
};

BlockHeader* HeaderOf(HGLOBAL block) {
  return static_cast<BlockHeader*>(block);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  SIZE_T total = offsetof(BlockHeader, bytes) + bytes;
  if (total < bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(1, total) : std::malloc(total);
  if (!memory) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(memory);
  header->size = bytes;
  return header;
}

LPVOID GlobalLock(HGLOBAL block) {
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return HeaderOf(block)->bytes;
}

BOOL GlobalUnlock(HGLOBAL block) {
  (void)block;
  return FALSE;  // no lock count is kept: FALSE means "no longer locked"
}

SIZE_T GlobalSize(HGLOBAL block) {
  return block ? HeaderOf(block)->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}
