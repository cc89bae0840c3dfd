/*
 * Serves the items of a zip archive by index, feeding minizip's unzip core through callbacks that
 * all end in one ZipSource. Open installs the callbacks and walks the directory into items_; after
 * that Locate turns a name into an index, GetItem describes an item and Unzip streams its bytes
 * over repeated calls. The core has one current item, so GetItem and a successful Locate close an
 * item left half read, and a later Unzip of it starts from its beginning. The core reads through
 * the source, so Close shuts the core first and frees the source after it.
 */
#include "ui/core/zip_reader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/code_page_conversion.h"
#include "platform/win32/file_api.h"
#include "platform/win32/file_time.h"
#include "platform/win32/handle.h"

namespace ui {

// Where the unzip core reads from: a file handle from a start offset, or a memory block.
class ZipSource {
 public:
  // A handle supplied by the caller stays open; one made from a file name is closed here, also
  // when Open fails after creating it.
  ~ZipSource() {
    if (owns_file_ && file_ != INVALID_HANDLE_VALUE) {
      CloseHandle(file_);
    }
  }

  // start is the file offset of the archive's first byte, so the core sees offsets from 0. With
  // start 1000, an absolute seek to 50 goes to file offset 1050 and Tell then gives 50.
  void UseFile(HANDLE file, int64_t start, bool owns) {
    file_ = file;
    start_ = start;
    owns_file_ = owns;
  }
  void UseMemory(const unsigned char* data, uint64_t size) {
    memory_ = data;
    memory_size_ = size;
    in_memory_ = true;
  }

  uint64_t Read(void* buffer, uint64_t size) {
    if (in_memory_) {
      // position_ cannot pass memory_size_, because SeekInMemory refuses such targets, so the
      // subtraction does not wrap. At position 90 of a 100-byte block, a request for 64 bytes
      // gives 10.
      uint64_t count = std::min(size, memory_size_ - position_);
      // An empty block may have a null pointer, which memcpy must not get even for zero bytes.
      if (count) {
        std::memcpy(buffer, memory_ + position_, count);
      }
      position_ += count;
      return count;
    }
    DWORD read = 0;
    DWORD want = static_cast<DWORD>(std::min<uint64_t>(size, 0x7FFFFFFF));
    if (!ReadFile(file_, buffer, want, &read, nullptr)) {
      return 0;
    }
    return read;
  }

  bool Tell(uint64_t& position) {
    if (in_memory_) {
      position = position_;
      return true;
    }
    LARGE_INTEGER zero{};
    LARGE_INTEGER now{};
    // A pointer before the archive's start is a failure; subtracting there would turn into a huge
    // unsigned position.
    if (!SetFilePointerEx(file_, zero, &now, FILE_CURRENT) || now.QuadPart < start_) {
      return false;
    }
    position = static_cast<uint64_t>(now.QuadPart - start_);
    return true;
  }

  bool Seek(uint64_t offset, int origin) {
    if (in_memory_) {
      return SeekInMemory(offset, origin);
    }
    LARGE_INTEGER distance{};
    DWORD method = FILE_BEGIN;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    // Only an absolute offset needs start_ added; the other two origins are already points in the
    // real file.
    if (origin == ZLIB_FILEFUNC_SEEK_SET) {
      distance.QuadPart += start_;
    } else {
      method = origin == ZLIB_FILEFUNC_SEEK_CUR ? FILE_CURRENT : FILE_END;
    }
    return SetFilePointerEx(file_, distance, nullptr, method) != FALSE;
  }

  // The archive's length from its start.
  uint64_t Size() {
    if (in_memory_) {
      return memory_size_;
    }
    LARGE_INTEGER size{};
    // A failure gives size 0, which makes SizesFitArchive refuse any item that has compressed
    // bytes.
    if (!GetFileSizeEx(file_, &size) || size.QuadPart < start_) {
      return 0;
    }
    return static_cast<uint64_t>(size.QuadPart - start_);
  }

 private:
  bool SeekInMemory(uint64_t offset, int origin) {
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
      base = position_;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
      base = memory_size_;
    }
    // Two comparisons instead of a sum, so that base + offset cannot overflow. With size 100 and
    // base 90, offset 10 lands on the end and is allowed, while 11 is refused and leaves the
    // position as it was.
    if (offset > memory_size_ || base > memory_size_ - offset) {
      return false;
    }
    position_ = base + offset;
    return true;
  }

  HANDLE file_ = INVALID_HANDLE_VALUE;
  int64_t start_ = 0;
  bool owns_file_ = false;
  const unsigned char* memory_ = nullptr;
  uint64_t memory_size_ = 0;
  // Used for memory only; a file source relies on the handle's own file pointer.
  uint64_t position_ = 0;
  bool in_memory_ = false;
};

namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;
// Deflate cannot expand by more than about 1032:1; a larger claim is a lie about the item.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr size_t kMaxMatchedNameBytes = 255;

ZipSource* SourceOf(voidpf stream) {
  return static_cast<ZipSource*>(stream);
}

// The source is ready before the core asks for it, so the opaque pointer set in Open doubles as
// the stream given to the other callbacks.
voidpf ZCALLBACK OpenSource(voidpf opaque, const void*, int) {
  return opaque;
}
uLong ZCALLBACK ReadSource(voidpf, voidpf stream, void* buffer, uLong size) {
  return static_cast<uLong>(SourceOf(stream)->Read(buffer, size));
}
uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) {
  return 0;
}
ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf stream) {
  uint64_t position = 0;
  return SourceOf(stream)->Tell(position) ? position : static_cast<ZPOS64_T>(-1);
}
long ZCALLBACK SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  return SourceOf(stream)->Seek(offset, origin) ? 0 : -1;
}
// Leaves the source alone: a unique_ptr in Open or in the reader owns it and frees it later.
int ZCALLBACK CloseSource(voidpf, voidpf) {
  return 0;
}
int ZCALLBACK TestSourceError(voidpf, voidpf) {
  return 0;
}

unzFile Core(void* handle) {
  return static_cast<unzFile>(handle);
}

// Bytes outside a to z pass unchanged, so multi-byte characters compare exactly and the C locale
// plays no part.
char FoldAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool NamesMatch(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// FILETIME counts 100-nanosecond ticks from 1601. The sum is made in 64 bits, so times before 1970
// work too: -1 becomes 11644473599 seconds before scaling.
FILETIME FileTimeFromUnix(int32_t seconds) {
  uint64_t ticks = static_cast<uint64_t>((seconds + kSecondsFrom1601To1970) * kTicksPerSecond);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

// Little-endian. The top byte is made unsigned before its shift, since 0x80 or more would not fit
// a promoted int.
int32_t ReadInt32(const unsigned char* bytes) {
  uint32_t value =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(value);
}

DWORD AttributesOf(const unz_file_info64& file_info) {
  // The high byte names the system that made the entry, which decides how the external attributes
  // are laid out.
  unsigned host = static_cast<unsigned>(file_info.version >> 8) & 0xFF;
  uint64_t external = file_info.external_fa;
  if (host == 0 || host == 7 || host == 11 || host == 14) {
    // These hosts are read as DOS attributes; the mask keeps read-only, hidden, system, directory
    // and archive.
    return static_cast<DWORD>(external & 0x37);
  }
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
  // Other hosts are read as a Unix mode in the upper 16 bits: the directory bit, then the owner's
  // write bit. Mode 040755 gives archive plus directory, and 0100444 gives archive plus read-only.
  if (external & 0x40000000) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  }
  if (!(external & 0x800000)) {
    attributes |= FILE_ATTRIBUTE_READONLY;
  }
  return attributes;
}

// The first "UT" block of the local extra field overrides the DOS times it names.
void ApplyExtendedTimestamp(const std::vector<unsigned char>& extra, ZipEntryInfo* info) {
  size_t block = 0;
  // A block is read only if its 4-byte header and one flag byte fit. Testing the size first keeps
  // extra.size() - 5 from wrapping.
  while (extra.size() >= 5 && block <= extra.size() - 5) {
    unsigned tag = extra[block] | (extra[block + 1] << 8);
    size_t data_size = extra[block + 2] | (extra[block + 3] << 8);
    if (tag != 0x5455) {
      block += 4 + data_size;
      continue;
    }
    // A declared size that runs past the field is cut to the bytes really present.
    size_t end = std::min(extra.size(), block + 4 + data_size);
    unsigned flags = extra[block + 4];
    size_t at = block + 5;
    FILETIME* targets[] = {&info->last_write_time, &info->last_access_time, &info->creation_time};
    // Times are packed in bit order and an absent one takes no space: with flags 5 the creation
    // time follows the write time directly. A time that is cut off ends the reading, and those
    // already set stay.
    for (int bit = 0; bit < 3; ++bit) {
      if (!(flags & (1u << bit))) {
        continue;
      }
      if (at + 4 > end) {
        return;
      }
      *targets[bit] = FileTimeFromUnix(ReadInt32(&extra[at]));
      at += 4;
    }
    return;
  }
}

bool SizesFitArchive(const unz_file_info64& file_info, uint64_t archive_size) {
  // Larger sizes would be truncated by the DWORD fields of ZipEntryInfo.
  if (file_info.compressed_size > 0xFFFFFFFFu || file_info.uncompressed_size > 0xFFFFFFFFu) {
    return false;
  }
  if (file_info.compressed_size > archive_size) {
    return false;
  }
  // Stored plain data has equal sizes. Encryption adds a header to the data, so encrypted items go
  // to the ratio test below.
  if (file_info.compression_method == 0 && !(file_info.flag & 1)) {
    return file_info.compressed_size == file_info.uncompressed_size;
  }
  // The added 1024 gives very small items some slack: 10 compressed bytes may claim up to 11344.
  return file_info.uncompressed_size <= file_info.compressed_size * kMaxInflateRatio + 1024;
}

}  // namespace

// Starts over after each removal, because one can expose another, and ends because each round
// shortens the name. "C:\skins\..\a.png" loses the drive, then the leading separator, then
// "skins\..\", leaving "a.png".
std::wstring CleanZipItemName(std::wstring name) {
  static const wchar_t* const kParentSteps[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
  for (;;) {
    if (name.size() >= 2 && name[1] == L':') {
      name.erase(0, 2);
      continue;
    }
    if (!name.empty() && (name[0] == L'\\' || name[0] == L'/')) {
      name.erase(0, 1);
      continue;
    }
    bool changed = false;
    for (const wchar_t* step : kParentSteps) {
      size_t at = name.find(step);
      if (at != std::wstring::npos) {
        // Each step in the table is four characters long, so this drops the step and all that
        // precedes it.
        name.erase(0, at + 4);
        changed = true;
        break;
      }
    }
    if (!changed) {
      return name;
    }
  }
}

ZipReader::ZipReader(const char* password) {
  if (password && *password) {
    password_ = password;
  }
}

ZipReader::~ZipReader() {
  Close();
}

DWORD ZipReader::Open(const void* source, DWORD length, DWORD mode) {
  if (unzip_ || open_item_ >= 0) {
    return kZipAlreadyOpen;
  }
  auto zip_source = std::make_unique<ZipSource>();
  if (mode == kZipFromHandle) {
    // The handle's current position is taken as the archive's start, so a caller can point at an
    // archive inside a larger file.
    HANDLE file = const_cast<HANDLE>(source);
    LARGE_INTEGER zero{};
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, zero, &start, FILE_CURRENT)) {
      return kZipSeek;
    }
    zip_source->UseFile(file, start.QuadPart, false);
  } else if (mode == kZipFromFileName) {
    HANDLE file = CreateFileW(static_cast<LPCWSTR>(source), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      return kZipCannotOpen;
    }
    zip_source->UseFile(file, 0, true);
  } else if (mode == kZipFromMemory) {
    if (!source && length) {
      return kZipBadArgument;
    }
    zip_source->UseMemory(static_cast<const unsigned char*>(source), length);
  } else {
    return kZipBadArgument;
  }

  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenSource;
  functions.zread_file = ReadSource;
  functions.zwrite_file = WriteSource;
  functions.ztell64_file = TellSource;
  functions.zseek64_file = SeekSource;
  functions.zclose_file = CloseSource;
  functions.zerror_file = TestSourceError;
  // The raw pointer stays good after the move into source_, since moving a unique_ptr leaves its
  // object in place.
  functions.opaque = zip_source.get();
  unzFile core = unzOpen2_64("", &functions);
  if (!core) {
    return kZipCannotOpen;
  }
  unzip_ = core;
  source_ = std::move(zip_source);
  // Works on unzip_, so it runs after the members are set; on failure Close also drops the items
  // gathered so far.
  if (!ReadDirectory()) {
    Close();
    return kZipCannotOpen;
  }
  return kZipOk;
}

// Walks the directory once, keeping each item's directory position and raw name, so that items
// are reached directly and names are matched without reading the directory again.
bool ZipReader::ReadDirectory() {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(Core(unzip_), &global) != UNZ_OK) {
    return false;
  }
  // An empty archive opens successfully, as there is no first item to visit.
  if (global.number_entry == 0) {
    return true;
  }
  int result = unzGoToFirstFile(Core(unzip_));
  while (result == UNZ_OK) {
    unz64_file_pos position{};
    unz_file_info64 file_info{};
    char name[kMaxMatchedNameBytes + 2] = {};
    if (unzGetFilePos64(Core(unzip_), &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(Core(unzip_), &file_info, name, sizeof(name) - 1, nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
      return false;
    }
    // The flag keeps a name cut to 255 bytes from matching a request that equals just its first
    // 255.
    bool too_long = file_info.size_filename > kMaxMatchedNameBytes;
    size_t kept = std::min<size_t>(file_info.size_filename, kMaxMatchedNameBytes);
    items_.push_back(
        {position.pos_in_zip_directory, position.num_of_file, std::string(name, kept), too_long});
    result = unzGoToNextFile(Core(unzip_));
  }
  // Complete only if the core reached its end of list and the number of items agrees with the
  // archive's own count.
  return result == UNZ_END_OF_LIST_OF_FILE && items_.size() == global.number_entry;
}

// Jumps straight to the saved directory record. Callers check the index first.
bool ZipReader::MoveTo(int index) {
  unz64_file_pos position{items_[index].directory_offset, items_[index].file_number};
  return unzGoToFilePos64(Core(unzip_), &position) == UNZ_OK;
}

void ZipReader::CloseItem() {
  if (open_item_ < 0) {
    return;
  }
  unzCloseCurrentFile(Core(unzip_));
  open_item_ = -1;
}

DWORD ZipReader::GetItem(int index, ZipEntryInfo* info) {
  if (!unzip_ || !info || index < -1 || index >= item_count()) {
    return kZipBadArgument;
  }
  // Runs for the count and for cached answers too, so any GetItem with valid arguments interrupts
  // an Unzip in progress.
  CloseItem();
  if (index == -1) {
    *info = ZipEntryInfo{};
    info->index = item_count();
    return kZipOk;
  }
  if (index == cache_index_) {
    *info = cache_;
    return kZipOk;
  }
  if (!MoveTo(index)) {
    return kZipCorrupt;
  }
  return DescribeCurrent(index, info);
}

// Expects MoveTo to have selected the item. info and the cache are written only after all checks
// pass, so a failure leaves both as they were.
DWORD ZipReader::DescribeCurrent(int index, ZipEntryInfo* info) {
  unz_file_info64 file_info{};
  char raw_name[MAX_PATH] = {};
  if (unzGetCurrentFileInfo64(Core(unzip_), &file_info, raw_name, sizeof(raw_name), nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
    return kZipCorrupt;
  }
  if (!SizesFitArchive(file_info, source_->Size())) {
    return kZipCorrupt;
  }
  std::vector<unsigned char> extra;
  DWORD result = ReadLocalExtraField(extra);
  if (result != kZipOk) {
    return result;
  }

  ZipEntryInfo entry{};
  entry.index = index;
  // The length comes from the record, because a long name can fill raw_name without a terminator.
  size_t name_bytes = std::min<size_t>(file_info.size_filename, MAX_PATH - 1);
  std::wstring name = CleanZipItemName(tbase::UTF8ToUTF16(std::string(raw_name, name_bytes)));
  // Leaves the last element free; entry was zeroed, so the terminator is already there.
  name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
  std::copy(name.begin(), name.end(), entry.name);
  entry.attributes = AttributesOf(file_info);
  FILETIME local{};
  FILETIME utc{};
  // dosDate holds the date in its upper half and the local time in its lower half. If it does not
  // convert, the times stay zero unless the extra field supplies them.
  if (DosDateTimeToFileTime(static_cast<WORD>(file_info.dosDate >> 16),
                            static_cast<WORD>(file_info.dosDate & 0xFFFF), &local) &&
      LocalFileTimeToFileTime(&local, &utc)) {
    entry.last_access_time = entry.creation_time = entry.last_write_time = utc;
  }
  ApplyExtendedTimestamp(extra, &entry);
  entry.compressed_size = static_cast<DWORD>(file_info.compressed_size);
  entry.uncompressed_size = static_cast<DWORD>(file_info.uncompressed_size);
  *info = entry;
  cache_ = entry;
  cache_index_ = index;
  return kZipOk;
}

// Opening the item raw makes the core check its local header against the directory entry.
DWORD ZipReader::ReadLocalExtraField(std::vector<unsigned char>& extra) {
  int method = 0;
  int level = 0;
  // Raw access takes no password, so encrypted items can be described as well.
  if (unzOpenCurrentFile2(Core(unzip_), &method, &level, 1) != UNZ_OK) {
    return kZipCorrupt;
  }
  unz_file_info64 file_info{};
  unzGetCurrentFileInfo64(Core(unzip_), &file_info, nullptr, 0, nullptr, 0, nullptr, 0);
  uint64_t data_start = unzGetCurrentFileZStreamPos64(Core(unzip_));
  uint64_t archive_size = source_->Size();
  // Subtracting avoids an overflowing sum: in a 1000-byte archive with data at 900, at most 100
  // compressed bytes fit. This opening is not recorded in open_item_, so each return from here on
  // closes it itself.
  if (data_start > archive_size || file_info.compressed_size > archive_size - data_start) {
    unzCloseCurrentFile(Core(unzip_));
    return kZipCorrupt;
  }
  // A null buffer asks for the length only; the second call fetches the bytes.
  int size = unzGetLocalExtrafield(Core(unzip_), nullptr, 0);
  if (size < 0) {
    unzCloseCurrentFile(Core(unzip_));
    return kZipReadExtra;
  }
  extra.resize(static_cast<size_t>(size));
  int read = size ? unzGetLocalExtrafield(Core(unzip_), extra.data(), size) : 0;
  unzCloseCurrentFile(Core(unzip_));
  return read < size ? kZipReadExtra : kZipOk;
}

// Gives kZipMore while data remains and kZipOk with the last piece: 250 bytes through a 100-byte
// buffer take three calls, the last filling 50. The byte count is not returned, so the caller
// works it out from the item's size.
DWORD ZipReader::Unzip(int index, void* buffer, DWORD size) {
  if (!unzip_) {
    return kZipBadArgument;
  }
  if (index != open_item_) {
    CloseItem();
    if (index < 0 || index >= item_count()) {
      return kZipBadArgument;
    }
    unz_file_info64 file_info{};
    // The sizes are tested here as well, because Unzip may be called without GetItem.
    if (!MoveTo(index) ||
        unzGetCurrentFileInfo64(Core(unzip_), &file_info, nullptr, 0, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        !SizesFitArchive(file_info, source_->Size())) {
      return kZipCorrupt;
    }
    open_item_encrypted_ = file_info.flag & 1;
    // A password given for a plain item would make the core refuse it.
    const char* password = password_ && open_item_encrypted_ ? password_->c_str() : nullptr;
    if (unzOpenCurrentFilePassword(Core(unzip_), password) != UNZ_OK) {
      return open_item_encrypted_ ? kZipPassword : kZipInflate;
    }
    open_item_ = index;
  }
  // The core returns the count as an int, so a request must not exceed that range.
  unsigned want = static_cast<unsigned>(std::min<DWORD>(size, INT_MAX));
  int read = unzReadCurrentFile(Core(unzip_), buffer, want);
  // Tested before the check for an empty read, so an item of zero bytes ends in success.
  bool at_end = read >= 0 && unzeof(Core(unzip_)) == 1;
  if (at_end) {
    // Closing the item is where the core checks the CRC of everything read.
    open_item_ = -1;
    return unzCloseCurrentFile(Core(unzip_)) == UNZ_OK ? kZipOk : kZipInflate;
  }
  // Nothing read while data is still due ends the item, so a caller's loop cannot spin. A size of
  // 0 has the same effect.
  if (read <= 0) {
    CloseItem();
    // A wrong password usually shows up as data that does not inflate, so failures of encrypted
    // items are reported as password errors.
    return open_item_encrypted_ ? kZipPassword : kZipInflate;
  }
  return kZipMore;
}

DWORD ZipReader::Locate(const std::string& name, int* index) {
  if (!unzip_) {
    return kZipBadArgument;
  }
  if (name.size() <= kMaxMatchedNameBytes) {
    // If several items fold to the same name, the first in directory order wins.
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i].name_too_long && NamesMatch(items_[i].raw_name, name)) {
        CloseItem();
        *index = static_cast<int>(i);
        return kZipOk;
      }
    }
  }
  *index = -1;
  return kZipNotFound;
}

void ZipReader::Close() {
  CloseItem();
  if (unzip_) {
    unzClose(Core(unzip_));
    unzip_ = nullptr;
  }
  source_.reset();
  items_.clear();
  // Otherwise the next archive opened could be answered with this one's cached entry.
  cache_index_ = -1;
}

}  // namespace ui
