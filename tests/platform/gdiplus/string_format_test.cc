/*
 * Checks a string format on its own, without measuring or drawing text: the values a new one
 * starts with, the independence of clones and copies, and the refusal of enumeration values out of
 * range. Setters hand back a status directly, and the object also remembers a failure until
 * GetLastStatus is called, so the order of the status checks matters.
 */
#include "platform/gdiplus/string_format.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Gdiplus;

TEST(StringFormatTest, ANewFormatHasTheDefaults) {
  StringFormat format;
  EXPECT_EQ(format.GetFormatFlags(), 0);
  EXPECT_EQ(format.GetAlignment(), StringAlignmentNear);
  EXPECT_EQ(format.GetLineAlignment(), StringAlignmentNear);
  EXPECT_EQ(format.GetTrimming(), StringTrimmingCharacter);
  EXPECT_EQ(format.GetLastStatus(), Ok);

  StringFormat with_flags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
  // The two flags are separate bits, 0x1000 and 0x4000, so together they read back as 0x5000.
  EXPECT_EQ(with_flags.GetFormatFlags(), 0x5000);
}

TEST(StringFormatTest, TheTypographicFormatIsSharedAndItsClonesAreNot) {
  const StringFormat* typographic = StringFormat::GenericTypographic();
  ASSERT_NE(typographic, nullptr);
  EXPECT_EQ(StringFormat::GenericTypographic(), typographic);
  EXPECT_EQ(typographic->GetFormatFlags(), 0x6004);
  EXPECT_EQ(typographic->GetTrimming(), StringTrimmingNone);
  EXPECT_EQ(typographic->GetAlignment(), StringAlignmentNear);

  std::unique_ptr<StringFormat> clone(typographic->Clone());
  EXPECT_EQ(clone->GetFormatFlags(), 0x6004);
  EXPECT_EQ(clone->GetTrimming(), StringTrimmingNone);
  // Each property of the clone is moved away from its starting value, so that state shared with
  // the typographic format would show in the checks on it below.
  clone->SetFormatFlags(StringFormatFlagsNoWrap);
  clone->SetAlignment(StringAlignmentFar);
  clone->SetLineAlignment(StringAlignmentCenter);
  clone->SetTrimming(StringTrimmingEllipsisCharacter);
  EXPECT_EQ(clone->GetFormatFlags(), StringFormatFlagsNoWrap);
  EXPECT_EQ(clone->GetAlignment(), StringAlignmentFar);
  EXPECT_EQ(clone->GetLineAlignment(), StringAlignmentCenter);
  EXPECT_EQ(clone->GetTrimming(), StringTrimmingEllipsisCharacter);
  EXPECT_EQ(typographic->GetFormatFlags(), 0x6004);
  EXPECT_EQ(typographic->GetAlignment(), StringAlignmentNear);

  // Copies the altered clone, so Far and the ellipsis must come from it and not from defaults.
  StringFormat copy(clone.get());
  EXPECT_EQ(copy.GetAlignment(), StringAlignmentFar);
  EXPECT_EQ(copy.GetTrimming(), StringTrimmingEllipsisCharacter);
}

TEST(StringFormatTest, ValuesOutsideTheEnumerationsAreRefusedAndChangeNothing) {
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentFar);
  format.SetTrimming(StringTrimmingEllipsisPath);
  // The refused values lie just outside the ranges: alignments run from 0 to 2 and trimmings from
  // 0 to 5.
  EXPECT_EQ(format.SetAlignment(static_cast<StringAlignment>(3)), InvalidParameter);
  EXPECT_EQ(format.SetLineAlignment(static_cast<StringAlignment>(-1)), InvalidParameter);
  EXPECT_EQ(format.SetTrimming(static_cast<StringTrimming>(6)), InvalidParameter);
  EXPECT_EQ(format.GetAlignment(), StringAlignmentCenter);
  EXPECT_EQ(format.GetLineAlignment(), StringAlignmentFar);
  EXPECT_EQ(format.GetTrimming(), StringTrimmingEllipsisPath);
  // Reading the status clears it: the first call reports the refused setter and the second finds
  // Ok. Another read before this one would use up the error.
  EXPECT_EQ(format.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(format.GetLastStatus(), Ok);
}

TEST(StringFormatTest, ACopyOfNoFormatHasTheDefaultsAndSaysSo) {
  StringFormat copy(static_cast<const StringFormat*>(nullptr));
  EXPECT_EQ(copy.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(copy.GetTrimming(), StringTrimmingCharacter);
}

}  // namespace
