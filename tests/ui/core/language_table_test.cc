/*
 * Loads small language tables into the one LanguageTable instance, from a temporary file or from a
 * global memory block, and compares the texts handed out by id. The two load paths cut lines
 * differently, so several tests send the same content through both. Each test must load before it
 * looks up, and the fixture empties the table afterwards because the instance outlives the test.
 */
#include "ui/core/language_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using ui::LanguageTable;

// Widens byte by byte without decoding, so the paths passed in must be ASCII.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

class LanguageTableTest : public ::testing::Test {
 protected:
  void TearDown() override { table_.Clear(); }

  bool LoadFile(const std::string& content) {
    dir_.WriteFile("lang.ini", content);
    return table_.LoadFromFile(Wide(dir_.Join("lang.ini")));
  }

  // The block is freed before the caller's first lookup, so these tests hold only while the table
  // keeps its own copy of the texts.
  void LoadMemory(const std::string& content) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, content.size());
    std::memcpy(GlobalLock(block), content.data(), content.size());
    GlobalUnlock(block);
    EXPECT_TRUE(table_.LoadFromMemory(block));
    GlobalFree(block);
  }

  TempDir dir_;
  LanguageTable& table_ = LanguageTable::GetInstance();
};

// A run of '=' counts as one separator, and a line needs exactly two parts: "STRING_D=x=y" has
// three and is no entry, while "=STRING_I=x" has two because a leading run is skipped. An unknown
// id also reads as an empty text, so the empty cases can't tell a dropped line from an entry
// without text.
TEST_F(LanguageTableTest, LineFormsThatAreAndAreNotEntries) {
  struct Case {
    const char* line;
    const wchar_t* id;
    const wchar_t* text;
  } cases[] = {
      {"STRING_A=Alpha", L"STRING_A", L"Alpha"},
      {"STRING_B==Beta", L"STRING_B", L"Beta"},
      {"\t STRING_C \r= \tGamma  \t", L"STRING_C", L"Gamma"},
      {"STRING_D=x=y", L"STRING_D", L""},
      {"STRING_E=", L"STRING_E", L""},
      {"STRING_F=   ", L"STRING_F", L""},
      {";STRING_G=Comment", L";STRING_G", L""},
      {"STRING;H=Semicolon", L"STRING;H", L""},
      {"   =Nothing", L"", L""},
      {"=STRING_I=x", L"STRING_I", L"x"},
  };
  for (const Case& c : cases) {
    for (bool from_file : {true, false}) {
      std::string content = std::string("; header\n") + c.line + "\n";
      if (from_file) {
        ASSERT_TRUE(LoadFile(content));
      } else {
        LoadMemory(content);
      }
      EXPECT_EQ(table_.GetString(c.id), c.text) << c.line << (from_file ? " file" : " memory");
    }
  }
}

TEST_F(LanguageTableTest, LaterEntryWinsAndOverridesOnlyReplaceKnownIds) {
  LoadMemory("STRING_A=first\nSTRING_A=second\nSTRING_B=file text\n");
  EXPECT_EQ(table_.GetString(L"STRING_A"), L"second");
  table_.SetOverride(L"STRING_B", L"override");
  // An override for an id that was not loaded must not create an entry, so the lookup below stays
  // empty.
  table_.SetOverride(L"STRING_MISSING", L"never shown");
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"override");
  EXPECT_EQ(table_.GetStringUtf8("STRING_B"), "override");
  EXPECT_EQ(table_.GetString(L"STRING_MISSING"), L"");
  EXPECT_EQ(table_.GetString(L""), L"");

  // Every load clears the overrides.
  LoadMemory("STRING_B=file text\n");
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"file text");
  table_.SetOverride(L"STRING_B", L"override");
  ASSERT_TRUE(LoadFile("STRING_B=file text\n"));
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"file text");
}

TEST_F(LanguageTableTest, EscapedLineBreaksAreExpandedOnlyWhenHandedOut) {
  LoadMemory(
      "STRING_A=one\\ntwo\n"
      "STRING_B=back\\\\nslash\n"
      "STRING_C=a\\r\\nb\n"
      "STRING_D=caf\xC3\xA9\\n\xE4\xB8\xAD\n");
  EXPECT_EQ(table_.GetString(L"STRING_A"), L"one\ntwo");
  // A doubled backslash is no escape of its own: of the two before the "n", the first stays and
  // the second makes the line break.
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"back\\\nslash");
  EXPECT_EQ(table_.GetString(L"STRING_C"), L"a\r\nb");
  EXPECT_EQ(table_.GetStringUtf8("STRING_A"), "one\ntwo");
  EXPECT_EQ(table_.GetStringUtf8("STRING_D"), "caf\xC3\xA9\n\xE4\xB8\xAD");
  EXPECT_EQ(table_.GetString(L"STRING_D"), L"caf\u00e9\n\u4e2d");
}

TEST_F(LanguageTableTest, FileLinesComeInPiecesOfAtMost4095Bytes) {
  // "STRING_A=" takes 9 bytes, so this piece fills the limit of 4095 exactly and the 13 bytes of
  // "STRING_B=tail" start the next piece.
  std::string first = "STRING_A=" + std::string(LanguageTable::kMaxLineBytes - 9, 'a');
  std::string line = first + "STRING_B=tail";
  ASSERT_EQ(line.size(), 4095u + 13u);
  ASSERT_TRUE(LoadFile(line + "\r\nSTRING_C=next\r\n"));
  EXPECT_EQ(table_.GetString(L"STRING_A").size(), LanguageTable::kMaxLineBytes - 9);
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"tail");
  EXPECT_EQ(table_.GetString(L"STRING_C"), L"next");

  // A memory block is cut only at line ends: the same line holds two '=' runs and is no entry.
  LoadMemory(line + "\r\nSTRING_C=next");
  EXPECT_EQ(table_.GetString(L"STRING_A"), L"");
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"");
  EXPECT_EQ(table_.GetString(L"STRING_C"), L"next");
}

TEST_F(LanguageTableTest, MemoryBlocksAreCutAtNulBytesToo) {
  // The length is given because a plain literal would end at the NUL: 10 bytes, the NUL and 10
  // more make 21.
  LoadMemory(std::string("STRING_A=x\0STRING_B=y", 21));
  EXPECT_EQ(table_.GetString(L"STRING_A"), L"x");
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"y");
}

TEST_F(LanguageTableTest, AFileThatCannotBeOpenedLeavesTheTableEmpty) {
  LoadMemory("STRING_A=x\n");
  table_.SetOverride(L"STRING_A", L"y");
  // The failed open must also drop what was loaded before.
  EXPECT_FALSE(table_.LoadFromFile(Wide(dir_.Join("missing.ini"))));
  EXPECT_EQ(table_.GetString(L"STRING_A"), L"");
  EXPECT_TRUE(LoadFile(""));
  // An empty file loads successfully, but parsing no lines at all reports failure.
  EXPECT_FALSE(table_.ParseLines({}));
}

// The byte-order mark stays on the first line, which the shipped files make a comment.
TEST_F(LanguageTableTest, ByteOrderMarkStaysOnTheFirstLine) {
  LoadMemory("\xEF\xBB\xBFSTRING_A=x\nSTRING_B=y\n");
  EXPECT_EQ(table_.GetString(L"STRING_A"), L"");
  // The mark becomes part of the first id, which can then be found only with U+FEFF in front.
  EXPECT_EQ(table_.GetString(L"\uFEFFSTRING_A"), L"x");
  EXPECT_EQ(table_.GetString(L"STRING_B"), L"y");
}

}  // namespace
