// Patch application figures; scripts/bench_patch.sh runs it beside cp on the same files.
//   bench_patch_apply make SIZE OLD NEW SEED   writes a random old file and a modified copy
//   bench_patch_apply make-sparse SIZE OLD NEW PATCH SEED
//       writes a sparse old file of SIZE bytes, a new file of nearly the same size and the patch
//       between them, made by hand (files near 2 GiB are beyond the patch generator's memory)
//   bench_patch_apply streamed OLD PATCH OUT [MD5]   applies with the streamed applier
//   bench_patch_apply memory OLD PATCH OUT [MD5]     applies with the in-memory applier
//   bench_patch_apply inflate PATCH                  only reads and inflates the container
// With MD5 the output is checked against it before it is put in place.
// Each apply prints its time, throughput over the new file and the process's peak memory.

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "launcher/files/file_md5.h"
#include "launcher/update/patch_file.h"
#include "launcher/update/patch_format.h"
#include "launcher/update/patch_in_memory.h"
#include "launcher/update/patch_streamed.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Changed bytes here and there, and inserted and removed runs, as a game update does.
int Make(long long size, const std::string& old_path, const std::string& new_path, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string bytes(static_cast<size_t>(size), '\0');
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  if (!WriteBytes(old_path, bytes))
    return 1;
  for (int i = 0; i < 20000; ++i)
    bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
  for (int i = 0; i < 200; ++i) {
    std::string run(1 + random() % 4096, '\0');
    for (char& byte : run)
      byte = static_cast<char>(random());
    bytes.insert(random() % bytes.size(), run);
    bytes.erase(random() % bytes.size(), 1 + random() % 4096);
  }
  return WriteBytes(new_path, bytes) ? 0 : 1;
}

// Deflates a payload given in order into a container file, its sizes written at the end.
class ContainerWriter {
 public:
  ContainerWriter(const std::string& path, int64_t payload_size)
      : out_(path, std::ios::binary | std::ios::trunc), payload_size_(payload_size) {
    deflateInit(&stream_, 1);
    out_.write("\0\0\0\0\0\0\0\0", 8);
  }

  void Write(const uint8_t* bytes, size_t count) { Deflate(bytes, count, Z_NO_FLUSH); }

  bool Finish() {
    Deflate(nullptr, 0, Z_FINISH);
    deflateEnd(&stream_);
    uint8_t sizes[8];
    for (int i = 0; i < 4; ++i) {
      sizes[i] = static_cast<uint8_t>(payload_size_ >> (8 * i));
      sizes[4 + i] = static_cast<uint8_t>(stream_size_ >> (8 * i));
    }
    out_.seekp(0);
    out_.write(reinterpret_cast<const char*>(sizes), 8);
    return static_cast<bool>(out_);
  }

 private:
  void Deflate(const uint8_t* bytes, size_t count, int flush) {
    stream_.next_in = const_cast<Bytef*>(bytes);
    stream_.avail_in = static_cast<uInt>(count);
    do {
      stream_.next_out = buffer_;
      stream_.avail_out = sizeof(buffer_);
      deflate(&stream_, flush);
      size_t produced = sizeof(buffer_) - stream_.avail_out;
      out_.write(reinterpret_cast<const char*>(buffer_), static_cast<std::streamsize>(produced));
      stream_size_ += produced;
    } while (stream_.avail_out == 0);
  }

  std::ofstream out_;
  int64_t payload_size_;
  int64_t stream_size_ = 0;
  z_stream stream_{};
  uint8_t buffer_[1 << 16];
};

// An old file that is a hole but for a few random blocks; the new file takes most of it with a
// few bytes changed per run, and a run of new bytes after each. Written a piece at a time.
int MakeSparse(int64_t size,
               const std::string& old_path,
               const std::string& new_path,
               const std::string& patch_path,
               uint64_t seed) {
  constexpr int64_t kPiece = 1 << 20;
  constexpr int64_t kExtra = 4096;
  std::mt19937_64 random(seed);
  {
    std::ofstream old_file(old_path, std::ios::binary | std::ios::trunc);
    std::string block(kExtra, '\0');
    for (int64_t at = 0; at + kExtra <= size; at += size / 256) {
      for (char& byte : block)
        byte = static_cast<char>(random());
      old_file.seekp(at);
      old_file.write(block.data(), kExtra);
    }
    if (!old_file)
      return 1;
  }
  if (truncate(old_path.c_str(), size) != 0)
    return 1;
  // Runs of 32 MiB as long as the payload stays within the format's sizes.
  const int64_t run = 32 * kPiece;
  int64_t runs = std::min(
      size / run, (kPatchSizeLimit - 1 - kPatchHeaderSize) / (run + kExtra + kPatchTripleSize));
  int64_t new_size = runs * (run + kExtra);
  int64_t control_size = runs * kPatchTripleSize;
  std::vector<uint8_t> header(kPatchHeaderSize + control_size);
  std::memcpy(header.data(), kPatchMagic, kPatchMagicSize);
  EncodePatchInteger(control_size, header.data() + 8);
  EncodePatchInteger(runs * run, header.data() + 16);
  EncodePatchInteger(new_size, header.data() + 24);
  for (int64_t i = 0; i < runs; ++i) {
    uint8_t* triple = header.data() + kPatchHeaderSize + i * kPatchTripleSize;
    EncodePatchInteger(run, triple);
    EncodePatchInteger(kExtra, triple + 8);
    EncodePatchInteger(0, triple + 16);
  }
  std::vector<uint8_t> extra(static_cast<size_t>(runs * kExtra));
  for (uint8_t& byte : extra)
    byte = static_cast<uint8_t>(random());
  ContainerWriter patch(patch_path, kPatchHeaderSize + control_size + runs * (run + kExtra));
  patch.Write(header.data(), header.size());
  std::ifstream old_file(old_path, std::ios::binary);
  std::ofstream new_file(new_path, std::ios::binary | std::ios::trunc);
  std::vector<uint8_t> diff(kPiece);
  std::vector<uint8_t> bytes(kPiece);
  for (int64_t i = 0; i < runs; ++i) {
    for (int64_t done = 0; done < run; done += kPiece) {
      std::fill(diff.begin(), diff.end(), 0);
      for (int flip = 0; flip < 16; ++flip)
        diff[random() % kPiece] = static_cast<uint8_t>(1 + random() % 255);
      old_file.read(reinterpret_cast<char*>(bytes.data()), kPiece);
      for (int64_t at = 0; at < kPiece; ++at)
        bytes[at] = static_cast<uint8_t>(bytes[at] + diff[at]);
      new_file.write(reinterpret_cast<const char*>(bytes.data()), kPiece);
      patch.Write(diff.data(), diff.size());
    }
    new_file.write(reinterpret_cast<const char*>(extra.data()) + i * kExtra, kExtra);
  }
  patch.Write(extra.data(), extra.size());
  return patch.Finish() && old_file && new_file ? 0 : 1;
}

int Apply(const std::string& mode,
          const std::string& old_path,
          const std::string& patch_path,
          const std::string& out_path,
          const std::string& md5) {
  auto start = std::chrono::steady_clock::now();
  int error = 0;
  int result = mode == "streamed" ? PatchFileStreamed(old_path, out_path, patch_path, error, md5)
                                  : PatchFileInMemory(old_path, out_path, patch_path, md5);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 0) {
    std::fprintf(stderr, "%s apply failed: %d (%d)\n", mode.c_str(), result, error);
    return 1;
  }
  std::string digest;
  int64_t size = 0;
  FileMd5Equals(out_path, "", digest, size);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s%s: %.3f s, %.1f MiB/s, peak memory %.1f MiB, output md5 %s\n", mode.c_str(),
              md5.empty() ? "" : " with digest check", seconds, size / seconds / (1 << 20),
              usage.ru_maxrss / 1024.0, digest.c_str());
  return 0;
}

// The part of every application that no applier can avoid: inflating the payload.
int Inflate(const std::string& patch_path) {
  auto start = std::chrono::steady_clock::now();
  HANDLE file =
      CreateFileA(patch_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  std::unique_ptr<uint8_t[]> payload;
  int64_t length = 0;
  int result = ReadPatchFile(file, payload, length);
  CloseHandle(file);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 1) {
    std::fprintf(stderr, "cannot read the patch: %d\n", result);
    return 1;
  }
  std::printf("inflate only: %.3f s, %.1f MiB/s of payload\n", seconds,
              length / seconds / (1 << 20));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 6)
    return Make(std::atoll(argv[2]), argv[3], argv[4], std::strtoull(argv[5], nullptr, 10));
  if (mode == "make-sparse" && argc == 7)
    return MakeSparse(std::atoll(argv[2]), argv[3], argv[4], argv[5],
                      std::strtoull(argv[6], nullptr, 10));
  if (mode == "inflate" && argc == 3)
    return Inflate(argv[2]);
  if ((mode == "streamed" || mode == "memory") && (argc == 5 || argc == 6))
    return Apply(mode, argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "");
  std::fprintf(stderr,
               "usage: bench_patch_apply make SIZE OLD NEW SEED\n"
               "       bench_patch_apply make-sparse SIZE OLD NEW PATCH SEED\n"
               "       bench_patch_apply streamed|memory OLD PATCH OUT [MD5]\n"
               "       bench_patch_apply inflate PATCH\n");
  return 2;
}
