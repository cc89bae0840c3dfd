/*
 * Registers byte blobs under a number and a type name, then reads them back through the Windows
 * resource calls: find gives a handle, and load, lock and size work from that handle.
 */
#include "platform/win32/resource_api.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/resource_table.h"

namespace {

class ResourceApiTest : public ::testing::Test {
 protected:
  // Registered blobs outlast a test, so they are cleared here to keep the next one from finding
  // them.
  ~ResourceApiTest() override { ClearResourceBlobsForTesting(); }
};

TEST_F(ResourceApiTest, FindsBlobsByIdAndType) {
  static const BYTE kFont[] = {1, 2, 3, 4, 5};
  static const BYTE kOther[] = {9};
  RegisterResourceBlob(138, L"FONTS", kFont, sizeof(kFont));
  RegisterResourceBlob(138, L"OTHER", kOther, sizeof(kOther));

  // MAKEINTRESOURCEW carries the number in the pointer itself, so it is never read as text.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(138), L"FONTS");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, found), sizeof(kFont));
  const void* bytes = LockResource(LoadResource(nullptr, found));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, kFont, sizeof(kFont)), 0);
  EXPECT_EQ(SizeofResource(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(138), L"OTHER")), 1u);

  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(139), L"FONTS"), nullptr);
  // Type names must match in case, and the text 138 below is not the same as the number 138.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(138), L"fonts"), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, L"138", L"FONTS"), nullptr);
  int module = 0;
  // Only the null module has resources; any other module pointer finds nothing.
  EXPECT_EQ(FindResourceW(&module, MAKEINTRESOURCEW(138), L"FONTS"), nullptr);
  // A failed find can be passed straight on: null gives null and a size of 0.
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST_F(ResourceApiTest, ALaterBlobReplacesTheEarlierOne) {
  static const BYTE kFirst[] = {1};
  static const BYTE kSecond[] = {2, 2};
  RegisterResourceBlob(142, L"FONTS", kFirst, sizeof(kFirst));
  HRSRC before = FindResourceW(nullptr, MAKEINTRESOURCEW(142), L"FONTS");
  RegisterResourceBlob(142, L"FONTS", kSecond, sizeof(kSecond));
  HRSRC after = FindResourceW(nullptr, MAKEINTRESOURCEW(142), L"FONTS");
  // Replacing a blob keeps its handle, so one found earlier now stands for the new bytes and their
  // size of 2.
  EXPECT_EQ(before, after);
  EXPECT_EQ(SizeofResource(nullptr, after), 2u);
}

}  // namespace
