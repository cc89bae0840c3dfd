#pragma once

// The streamed patch applier: holds neither the old file, the new file nor the payload, only two
// work buffers of at most kPatchPieceSize and a few inflaters reading the payload's blocks side by
// side, so its memory stays the same whatever the sizes. Runs on the worker thread; PatchCancelFlag
// stops it.

#include <cstdint>
#include <string>

#include "platform/win32/windows_types.h"

class PatchStream;

// Codes put into the error word when a triple fails (the applier then returns -12).
enum PatchStepCode {
  kPatchStepNoTriple = -1,        // fewer payload bytes than a triple needs
  kPatchStepBadAdd = -2,          // negative add or copy length, or the add passes the new size
  kPatchStepDiffRunFailed = -3,   // short diff data, read or write failure, or cancelled inside
  kPatchStepCopyPastEnd = -4,     // the copy passes the new size
  kPatchStepExtraRunFailed = -5,  // short extra data, write failure, or cancelled inside
  kPatchStepCancelled = -6,       // PatchCancelFlag was set when the triple ended
  kPatchStepSeekOutsideOld = -7,  // a diff run starts outside the old file
};

// The new file's digest differs from the one expected; nothing was replaced.
constexpr int kPatchDigestMismatch = -13;

// 0 when every triple was applied; -6 bad header (or new_size not the header's), -8 / -9 control
// or diff block beyond the payload, -10 / -11 a work buffer cannot be allocated, -12 a triple
// failed with its PatchStepCode in error. The payload's stream is verified by the caller.
int ApplyPatchStreamed(HANDLE old_file,
                       int64_t old_size,
                       HANDLE new_file,
                       int64_t new_size,
                       PatchStream& payload,
                       int& error);

// Applies the patch file to old_path and puts the result at new_path. The result is built in a
// temporary file beside new_path and replaces new_path only when complete and, when
// expected_md5 is given, when its digest matches; on any failure new_path and old_path are
// untouched. 0 success; -1 patch file unreadable (error = system code when it cannot be opened)
// or not a container, also when that shows only once the rest was tried (error untouched); -2 bad
// header; -3 old file cannot be opened; -4 new file cannot be created (also when old and new name
// the same file); -6..-12 from ApplyPatchStreamed (error is 0 before it runs); -13 digest mismatch.
int PatchFileStreamed(const std::string& old_path,
                      const std::string& new_path,
                      const std::string& patch_path,
                      int& error,
                      const std::string& expected_md5 = std::string());
int PatchFileStreamed(const std::wstring& old_path,
                      const std::wstring& new_path,
                      const std::wstring& patch_path,
                      int& error,
                      const std::string& expected_md5 = std::string());
