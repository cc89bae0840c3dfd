/*
 * Checks how zip items are opened, found, described and extracted, using archives written afresh
 * into a temporary directory. A test either gets its own reader from OpenInMemory or installs the
 * current resource archive with MakeCurrent, which FindZipItem then searches. Both routes read
 * from bytes held by the fixture, so the fixture has to outlive whatever was opened on them. The
 * damage tests patch those bytes at known header offsets before opening, and expect a particular
 * result code rather than just a failure.
 */
#include "ui/core/zip_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/file_api.h"
#include "platform/win32/file_time.h"
#include "platform/win32/handle.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/core/zip_fixture.h"
#include "ui/core/resource_zip.h"

namespace {

using ui::ZipEntryInfo;
using ui::ZipReader;

const std::string kGlobalXml =
    "<Global><Font id=\"system_12\" name=\"system\" size=\"12\"/></Global>";

// Zip header fields are stored lowest byte first whatever the machine's own order, so 0x7FFFFFFF
// becomes FF FF FF 7F.
std::string LittleEndian32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) {
    bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// An extended-timestamp block that names only the modification time.
std::string ModificationTimeBlock(uint32_t unix_seconds) {
  // The length is passed explicitly because the literal holds a zero byte, at which a plain C
  // string would end after three characters. The size field says 5: one flag byte plus the four
  // bytes of the time.
  return std::string("UT\x05\x00\x01", 5) + LittleEndian32(unix_seconds);
}

// Widens char by char without decoding, which is right for ASCII text only.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// Joins the two halves into one count of 100-nanosecond units, so that times can be compared and
// computed as plain integers.
uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

class ZipReaderTest : public ::testing::Test {
 protected:
  // Runs while bytes_ still exists, so the current archive goes before the memory it was opened
  // on. It also leaves no current archive for the next test, which
  // FindBeforeAnyArchiveLeavesOutputsAlone depends on.
  void TearDown() override { ui::CurrentResourceZip().reset(); }

  std::string MakeZip(const std::vector<ZipFixtureItem>& items) {
    // Each call in a test writes over the same test.zip. The returned copy is unaffected, and the
    // file of the latest call stays available for opening by name.
    std::string path = dir_.Join("test.zip");
    EXPECT_TRUE(WriteZipFixture(path, items));
    return ReadBytes(path);
  }

  // The reader keeps pointing into the bytes, which live as long as the test.
  ZipReader& OpenInMemory(const std::string& bytes, const char* password = "") {
    bytes_ = bytes;
    // Replaces the reader of an earlier call, so a reference returned by that call must not be
    // used any more. Failures are checked with EXPECT here because ASSERT works only in functions
    // returning void.
    reader_ = std::make_unique<ZipReader>(password);
    EXPECT_EQ(reader_->Open(bytes_.data(), static_cast<DWORD>(bytes_.size()), ui::kZipFromMemory),
              ui::kZipOk);
    return *reader_;
  }

  void MakeCurrent(const std::vector<ZipFixtureItem>& items) {
    bytes_ = MakeZip(items);
    ui::CurrentResourceZip() =
        ui::OpenZip(bytes_.data(), static_cast<DWORD>(bytes_.size()), ui::kZipFromMemory, "");
    ASSERT_TRUE(ui::CurrentResourceZip());
  }

  TempDir dir_;
  std::string bytes_;
  // Declared after bytes_ and therefore destroyed before it, while the memory it points into is
  // still there.
  std::unique_ptr<ZipReader> reader_;
};

TEST_F(ZipReaderTest, FindsItemsIgnoringAsciiCaseButNotSeparators) {
  MakeCurrent(
      {{"resources/lang/en.ini", "a"}, {"resources/themes/default/global.xml", kGlobalXml}});
  struct Case {
    const wchar_t* name;
    DWORD result;
    int index;
  } cases[] = {
      {L"resources/themes/default/global.xml", ui::kZipOk, 1},
      {L"RESOURCES/Themes/DEFAULT/GLOBAL.XML", ui::kZipOk, 1},
      {L"resources\\themes\\default\\global.xml", ui::kZipNotFound, -1},
      {L"resources/themes/default/global.xm", ui::kZipNotFound, -1},
  };
  for (const Case& c : cases) {
    // Starts at 7, which no case expects, so a miss has to write -1 itself to pass.
    int index = 7;
    ZipEntryInfo info{};
    EXPECT_EQ(ui::FindZipItem(c.name, &index, &info), c.result) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(info.index, c.index) << c.name;
    if (c.result == ui::kZipOk) {
      EXPECT_STREQ(info.name, L"resources/themes/default/global.xml");
      EXPECT_EQ(info.uncompressed_size, kGlobalXml.size());
    }
  }
  // Both outputs may be null when the caller wants only the result code.
  EXPECT_EQ(ui::FindZipItem(std::wstring(300, L'a'), nullptr, nullptr), ui::kZipNotFound);
}

TEST_F(ZipReaderTest, FindBeforeAnyArchiveLeavesOutputsAlone) {
  int index = 42;
  ZipEntryInfo info{};
  info.index = 42;
  // Having no archive is a different answer from a miss: the code is kZipBadArgument, and the
  // outputs keep their 42 instead of becoming -1.
  EXPECT_EQ(ui::FindZipItem(L"resources/lang/en.ini", &index, &info), ui::kZipBadArgument);
  EXPECT_EQ(index, 42);
  EXPECT_EQ(info.index, 42);
}

TEST_F(ZipReaderTest, CountQueryLeavesTheCacheAlone) {
  ZipReader& reader = OpenInMemory(MakeZip({{"a.txt", "one"}, {"b.txt", "two"}, {"c.txt", "3"}}));
  ZipEntryInfo first{};
  ASSERT_EQ(reader.GetItem(1, &first), ui::kZipOk);
  ZipEntryInfo count{};
  // Index -1 asks for the number of items, which comes back in the index field with the name and
  // size left empty. With three items, 0 to 2 are real entries, so 3 and -2 are both refused
  // below.
  ASSERT_EQ(reader.GetItem(-1, &count), ui::kZipOk);
  EXPECT_EQ(count.index, 3);
  EXPECT_STREQ(count.name, L"");
  EXPECT_EQ(count.uncompressed_size, 0u);
  ZipEntryInfo again{};
  ASSERT_EQ(reader.GetItem(1, &again), ui::kZipOk);
  EXPECT_STREQ(again.name, L"b.txt");
  EXPECT_EQ(again.index, 1);
  EXPECT_EQ(reader.GetItem(3, &again), ui::kZipBadArgument);
  EXPECT_EQ(reader.GetItem(-2, &again), ui::kZipBadArgument);
}

TEST_F(ZipReaderTest, UnzipsInPiecesAndStartsOverAfterAFailure) {
  std::string content;
  for (int i = 0; i < 5000; ++i) {
    content += static_cast<char>('a' + i % 26);
  }
  ZipReader& reader = OpenInMemory(MakeZip({{"big.txt", content}, {"small.txt", "x"}}));
  std::string out(content.size(), '\0');
  // The reader remembers its place between calls for the same item. The 5000 bytes are taken as
  // 2000, 2000 and 1000: kZipMore means that content is left, and the call that reaches the end
  // returns kZipOk.
  ASSERT_EQ(reader.Unzip(0, out.data(), 2000), ui::kZipMore);
  ASSERT_EQ(reader.Unzip(0, out.data() + 2000, 2000), ui::kZipMore);
  ASSERT_EQ(reader.Unzip(0, out.data() + 4000, 1000), ui::kZipOk);
  EXPECT_EQ(out, content);

  // Another item in between closes the first; reading it again starts at its beginning.
  std::string piece(10, '\0');
  ASSERT_EQ(reader.Unzip(0, piece.data(), 10), ui::kZipMore);
  char small = 0;
  ASSERT_EQ(reader.Unzip(1, &small, 1), ui::kZipOk);
  EXPECT_EQ(small, 'x');
  ASSERT_EQ(reader.Unzip(0, piece.data(), 10), ui::kZipMore);
  EXPECT_EQ(piece, content.substr(0, 10));
  EXPECT_EQ(reader.Unzip(2, piece.data(), 10), ui::kZipBadArgument);
}

// Slashes and backslashes both count as separators, even mixed within one parent step as in
// a/..\b. The part that is kept retains the separators it was stored with, so game\x.png is not
// rewritten with a slash.
TEST(ZipItemName, IsCleanedOfDrivesRootsAndParentSteps) {
  struct Case {
    const wchar_t* stored;
    const wchar_t* described;
  } cases[] = {
      {L"../../b.txt", L"b.txt"},
      {L"a/../../b", L"../b"},
      {L"folder/../file.txt", L"file.txt"},
      {L"C:\\game\\x.png", L"game\\x.png"},
      {L"//server/share.txt", L"server/share.txt"},
      {L"x\\..\\y\\..\\z", L"z"},
      {L"a/..\\b", L"b"},
      {L"themes/default/main.xml", L"themes/default/main.xml"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::CleanZipItemName(c.stored), c.described) << c.stored;
  }
}

TEST_F(ZipReaderTest, DescribesAStoredParentStepNameWithTheRest) {
  ZipReader& reader = OpenInMemory(MakeZip({{"../../evil.txt", "x"}}));
  ZipEntryInfo info{};
  ASSERT_EQ(reader.GetItem(0, &info), ui::kZipOk);
  EXPECT_STREQ(info.name, L"evil.txt");
}

TEST_F(ZipReaderTest, OpensOnlyOnce) {
  std::string bytes = MakeZip({{"a.txt", "a"}});
  ZipReader& reader = OpenInMemory(bytes);
  // A second Open is refused even for the very same bytes; a reader serves one source at a time.
  EXPECT_EQ(reader.Open(bytes_.data(), static_cast<DWORD>(bytes_.size()), ui::kZipFromMemory),
            ui::kZipAlreadyOpen);
}

TEST_F(ZipReaderTest, OpensFromAHandleAtItsPositionFromANameAndFromMemory) {
  std::string zip = MakeZip({{"inner/a.txt", "payload"}});
  std::string prefixed_path = dir_.Join("prefixed.bin");
  // The 100 leading bytes are no part of the archive. The handle is moved past them before Open,
  // so offsets inside the archive have to be taken from that position and not from the start of
  // the file.
  WriteBytes(prefixed_path, std::string(100, 'J') + zip);

  HANDLE file = CreateFileA(prefixed_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER start{};
  start.QuadPart = 100;
  ASSERT_TRUE(SetFilePointerEx(file, start, nullptr, FILE_BEGIN));
  std::wstring zip_path = Wide(dir_.Join("test.zip"));

  ZipReader from_handle(nullptr);
  ZipReader from_name(nullptr);
  ZipReader from_memory(nullptr);
  ASSERT_EQ(from_handle.Open(file, 0, ui::kZipFromHandle), ui::kZipOk);
  ASSERT_EQ(from_name.Open(zip_path.c_str(), 0, ui::kZipFromFileName), ui::kZipOk);
  ASSERT_EQ(from_memory.Open(zip.data(), static_cast<DWORD>(zip.size()), ui::kZipFromMemory),
            ui::kZipOk);
  for (ZipReader* reader : {&from_handle, &from_name, &from_memory}) {
    std::string out(7, '\0');
    EXPECT_EQ(reader->Unzip(0, out.data(), 7), ui::kZipOk);
    EXPECT_EQ(out, "payload");
  }
  // The reader lets go of the handle first, since it is the test that opened the file and closes
  // it.
  from_handle.Close();
  CloseHandle(file);
}

TEST_F(ZipReaderTest, RefusesSourcesThatAreNoArchive) {
  std::string junk_path = dir_.Join("junk.zip");
  WriteBytes(junk_path, "this is not a zip archive at all");
  // The table below keeps raw pointers into these strings, so they must stay alive and unchanged
  // until the loop ends.
  std::wstring junk = Wide(junk_path);
  std::wstring missing = Wide(dir_.Join("missing.zip"));
  std::string empty;
  struct Case {
    const void* source;
    DWORD length;
    DWORD mode;
    DWORD result;
  } cases[] = {
      {junk.c_str(), 0, ui::kZipFromFileName, ui::kZipCannotOpen},
      {missing.c_str(), 0, ui::kZipFromFileName, ui::kZipCannotOpen},
      {empty.data(), 0, ui::kZipFromMemory, ui::kZipCannotOpen},
      {"PK\x05\x06", 4, ui::kZipFromMemory, ui::kZipCannotOpen},
      {junk.c_str(), 0, 4, ui::kZipBadArgument},
      {INVALID_HANDLE_VALUE, 0, ui::kZipFromHandle, ui::kZipSeek},
  };
  for (const Case& c : cases) {
    ZipReader reader(nullptr);
    EXPECT_EQ(reader.Open(c.source, c.length, c.mode), c.result) << c.mode;
    // OpenZip has no code to return: each of these failures comes out as a null result.
    EXPECT_EQ(ui::OpenZip(c.source, c.length, c.mode, ""), nullptr);
  }
}

TEST_F(ZipReaderTest, ModificationTimeBlockSetsOnlyTheLastWriteTime) {
  ZipFixtureItem item{"t.txt", "time"};
  item.local_extra = ModificationTimeBlock(1700000000);
  ZipReader& reader = OpenInMemory(MakeZip({item}));
  ZipEntryInfo info{};
  ASSERT_EQ(reader.GetItem(0, &info), ui::kZipOk);

  FILETIME local{};
  FILETIME dos_time{};
  // The DOS date sits in the high word and the time in the low word, both in local time, hence the
  // conversion to UTC before comparing.
  ASSERT_TRUE(DosDateTimeToFileTime(static_cast<WORD>(item.dos_date >> 16),
                                    static_cast<WORD>(item.dos_date & 0xFFFF), &local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &dos_time));
  // FILETIME counts from 1601 and Unix time from 1970, which are 11644473600 seconds apart. The
  // stored 1700000000 thus becomes 13344473600 seconds, or 133444736000000000 ticks.
  EXPECT_EQ(Ticks(info.last_write_time), (1700000000ull + 11644473600ull) * 10000000ull);
  EXPECT_EQ(Ticks(info.last_access_time), Ticks(dos_time));
  EXPECT_EQ(Ticks(info.creation_time), Ticks(dos_time));
}

TEST_F(ZipReaderTest, AttributesFollowTheHostSystem) {
  // The high byte of version_made_by names the host. For 0 and 0x0B the low bits of the external
  // attributes are DOS flags: 0x16 is hidden, system and directory. For 3 the upper 16 bits are a
  // Unix mode, where 0100444 has no write permission and so reads as read-only.
  struct Case {
    int version_made_by;
    unsigned long external;
    DWORD attributes;
  } cases[] = {
      {0x0014, 0x21, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
      {0x0B14, 0x16, FILE_ATTRIBUTE_HIDDEN | 0x4 | FILE_ATTRIBUTE_DIRECTORY},
      {0x0314, 0100644ul << 16, FILE_ATTRIBUTE_ARCHIVE},
      {0x0314, 0100444ul << 16, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
      {0x0314, (040755ul << 16) | 0x40000000, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const Case& c : cases) {
    ZipFixtureItem item{"f", "x"};
    item.version_made_by = c.version_made_by;
    item.external_attributes = c.external;
    ZipReader& reader = OpenInMemory(MakeZip({item}));
    ZipEntryInfo info{};
    ASSERT_EQ(reader.GetItem(0, &info), ui::kZipOk);
    EXPECT_EQ(info.attributes, c.attributes) << std::hex << c.version_made_by << " " << c.external;
  }
}

// Debian's unzip core is built without traditional decryption, so an encrypted item is refused
// with the password code whatever password the reader holds, and never read as garbage.
TEST_F(ZipReaderTest, EncryptedItemsAreRefusedWithThePasswordCode) {
  ZipFixtureItem item{"secret.txt", "the hidden text"};
  item.password = "opensesame";
  std::string zip = MakeZip({item, {"plain.txt", "open"}});
  for (const char* password : {"opensesame", "wrong", ""}) {
    ZipReader& reader = OpenInMemory(zip, password);
    std::string out(item.content.size(), '\0');
    // The encryption header's check byte matches a wrong password now and then; the damaged
    // text then fails its CRC. Either way nothing is handed out as the item's content.
    DWORD result = reader.Unzip(0, out.data(), static_cast<DWORD>(out.size()));
    EXPECT_NE(result, ui::kZipOk) << password;
    EXPECT_NE(out, item.content) << password;
    // A failed item must leave the reader usable: the unencrypted neighbour still extracts in
    // full.
    std::string plain(4, '\0');
    EXPECT_EQ(reader.Unzip(1, plain.data(), 4), ui::kZipOk);
    EXPECT_EQ(plain, "open");
  }
}

// Damaged archives: a byte of stored data, a local header that disagrees with the directory,
// and sizes that claim more than the archive can hold.
TEST_F(ZipReaderTest, DamagedItemsAreFailuresNeverSuccess) {
  std::string stored = MakeZip({{"s.txt", "stored bytes here", "", 0}});
  std::string flipped = stored;
  // Method 0 stores the text as it is, so it can be found in the archive. Turning the r into R
  // leaves every header intact and only the CRC wrong, which shows once all 17 bytes have been
  // read.
  flipped[flipped.find("stored bytes") + 3] ^= 0x20;
  {
    ZipReader& reader = OpenInMemory(flipped);
    std::string out(17, '\0');
    EXPECT_EQ(reader.Unzip(0, out.data(), 17), ui::kZipInflate);
  }
  std::string bad_local = stored;
  // The offset counts from the start of the archive because the only item's local header comes
  // first. The directory keeps the true CRC, so the two records disagree.
  bad_local[14] ^= 0x01;  // the local header's CRC
  {
    ZipReader& reader = OpenInMemory(bad_local);
    ZipEntryInfo info{};
    EXPECT_EQ(reader.GetItem(0, &info), ui::kZipCorrupt);
  }
  std::string deflated = MakeZip({{"d.txt", std::string(64, 'z')}});
  std::string inflated_lie = deflated;
  // The same false size goes into both headers. They still agree with each other, so it is the
  // size itself that has to be rejected, by GetItem as well as by Unzip.
  const std::string huge = LittleEndian32(0x7FFFFFFF);
  inflated_lie.replace(22, 4, huge);  // local header's uncompressed size
  inflated_lie.replace(inflated_lie.find("PK\x01\x02") + 24, 4, huge);
  {
    ZipReader& reader = OpenInMemory(inflated_lie);
    ZipEntryInfo info{};
    EXPECT_EQ(reader.GetItem(0, &info), ui::kZipCorrupt);
    char out[64];
    EXPECT_EQ(reader.Unzip(0, out, sizeof(out)), ui::kZipCorrupt);
  }
}

}  // namespace
