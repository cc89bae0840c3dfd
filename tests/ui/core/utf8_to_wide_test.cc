#include "ui/core/utf8_to_wide.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/win32/code_page.h"

namespace {

// The platform's converter is the reference: the parser's fast one must give the same text.
std::wstring Reference(const std::string& bytes) {
  if (bytes.empty()) {
    return L"";
  }
  int size = static_cast<int>(bytes.size());
  int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), length);
  return text;
}

std::wstring Fast(const std::string& bytes) {
  std::wstring text(bytes.size(), L'\0');
  text.resize(ui::Utf8ToWide(bytes.data(), bytes.size(), text.data()));
  return text;
}

TEST(Utf8ToWide, MatchesThePlatformOnValidAndInvalidSequences) {
  const std::string ascii_block = "<Window size=\"1\">";  // longer than one block of sixteen
  const std::string cases[] = {
      "",
      "a",
      ascii_block + ascii_block + "x",
      "\xC3\xA9t\xC3\xA9",
      ascii_block + "\xE4\xB8\xAD" + ascii_block,
      "\xF0\x9F\x98\x80",
      "\xC0\x80",          // overlong
      "\xE0\x80\xAF",      // overlong
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80",          // no such lead byte
      "\x80\xBF",          // lone continuations
      "\xE4\xB8",          // cut off at the end
      "\xE4\xB8" + ascii_block,
      "\xF0\x9F\x98" + ascii_block + "\xC3",
      std::string("a\0b", 3),
      std::string(15, 'x') + "\xC3\xA9" + std::string(40, 'y'),
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(Fast(bytes), Reference(bytes)) << testing::PrintToString(bytes);
  }
}

TEST(Utf8ToWide, MatchesThePlatformOnRandomBytes) {
  unsigned seed = std::random_device{}();
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  // Mostly ASCII with some lead and continuation bytes, so that both paths and their seams run.
  const unsigned char pool[] = {'a',  '<',  ' ',  0x80, 0xBF, 0xC2, 0xC3,
                                0xE0, 0xE4, 0xED, 0xF0, 0xF4, 0xF8};
  for (int trial = 0; trial < 2000; ++trial) {
    std::string bytes(random() % 80, '\0');
    for (char& byte : bytes) {
      unsigned pick = random() % 4 == 0 ? random() % sizeof(pool) : 0;
      byte = static_cast<char>(pick == 0 ? 'a' + random() % 26 : pool[pick]);
    }
    ASSERT_EQ(Fast(bytes), Reference(bytes)) << "seed " << seed << " trial " << trial;
  }
}

}  // namespace
