/*
 * Checks an affine matrix by its six elements and by where it moves points. A point maps to x' =
 * m11 * x + m21 * y + dx and y' = m12 * x + m22 * y + dy, with the elements listed as m11, m12,
 * m21, m22, dx, dy. Most tests build a matrix, apply operations and read it through the small
 * helpers, which add their own status checks. The others fix what a failed call leaves behind: the
 * same elements, and a stored status that reading clears.
 */
#include "platform/gdiplus/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using Gdiplus::Matrix;
using Gdiplus::PointF;

std::array<Gdiplus::REAL, 6> Elements(const Matrix& matrix) {
  std::array<Gdiplus::REAL, 6> elements{};
  EXPECT_EQ(matrix.GetElements(elements.data()), Gdiplus::Ok);
  return elements;
}

// The point is passed by value, so the caller's copy stays as it was while TransformPoints works
// in place.
PointF Moved(const Matrix& matrix, PointF point) {
  EXPECT_EQ(matrix.TransformPoints(&point), Gdiplus::Ok);
  return point;
}

void ExpectNear(PointF actual, PointF expected) {
  EXPECT_NEAR(actual.X, expected.X, 1e-4);
  EXPECT_NEAR(actual.Y, expected.Y, 1e-4);
}

TEST(Matrix, StartsAsTheIdentity) {
  Matrix matrix;
  EXPECT_TRUE(matrix.IsIdentity());
  EXPECT_TRUE(matrix.IsInvertible());
  EXPECT_EQ(Elements(matrix), (std::array<Gdiplus::REAL, 6>{1, 0, 0, 1, 0, 0}));
  Matrix given(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(Elements(given), (std::array<Gdiplus::REAL, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(given.OffsetX(), 5);
  EXPECT_EQ(given.OffsetY(), 6);
}

// Each case starts from a scale by (2, 3) and adds one operation; the point (1, 1) then lands
// where the order of the two says.
TEST(Matrix, PrependAppliesTheOperationFirstAndAppendLast) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*operate)(Matrix&, Gdiplus::MatrixOrder);
    PointF prepended;
    PointF appended;
  };
  // Translate shows the rule: prepended, (1, 1) moves to (11, 21) and is then scaled to (22, 63);
  // appended, it is scaled to (2, 3) and then moved to (12, 23). For RotateAt about (1, 0),
  // prepending turns (1, 1) into (0, 0), which scaling leaves there, while appending turns (2, 3)
  // into (-2, 1). Two scales commute, so that case gives the same point both ways.
  const Case cases[] = {
      {"Translate",
       [](Matrix& m, Gdiplus::MatrixOrder o) { m.Translate(10, 20, o); },
       {22, 63},
       {12, 23}},
      {"Scale", [](Matrix& m, Gdiplus::MatrixOrder o) { m.Scale(-1, 2, o); }, {-2, 6}, {-2, 6}},
      {"Rotate", [](Matrix& m, Gdiplus::MatrixOrder o) { m.Rotate(90, o); }, {-2, 3}, {-3, 2}},
      {"RotateAt",
       [](Matrix& m, Gdiplus::MatrixOrder o) { m.RotateAt(90, PointF(1, 0), o); },
       {0, 0},
       {-2, 1}},
      {"Multiply",
       [](Matrix& m, Gdiplus::MatrixOrder o) {
         Matrix shift(1, 0, 0, 1, 5, 0);
         m.Multiply(&shift, o);
       },
       {12, 3},
       {7, 3}},
  };
  for (const Case& operation : cases) {
    SCOPED_TRACE(operation.name);
    Matrix prepended(2, 0, 0, 3, 0, 0);
    operation.operate(prepended, Gdiplus::MatrixOrderPrepend);
    ExpectNear(Moved(prepended, PointF(1, 1)), operation.prepended);
    // A fresh matrix, because the first call has already changed the other one.
    Matrix appended(2, 0, 0, 3, 0, 0);
    operation.operate(appended, Gdiplus::MatrixOrderAppend);
    ExpectNear(Moved(appended, PointF(1, 1)), operation.appended);
    EXPECT_EQ(prepended.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(appended.GetLastStatus(), Gdiplus::Ok);
  }
}

TEST(Matrix, RotatesClockwiseOnTheScreenAndQuarterTurnsAreExact) {
  Matrix matrix;
  matrix.Rotate(90);
  // Compared exactly: a cosine of 90 degrees computed in floating point would leave a tiny value
  // where 0 is required. The elements send (1, 0) to (0, 1), which is clockwise with y pointing
  // down.
  EXPECT_EQ(Elements(matrix), (std::array<Gdiplus::REAL, 6>{0, 1, -1, 0, 0, 0}));
  // Added to the 90 degrees already there, this leaves a turn of 45.
  matrix.Rotate(-45);
  ExpectNear(Moved(matrix, PointF(1, 0)), PointF(std::sqrt(0.5f), std::sqrt(0.5f)));
}

TEST(Matrix, RotateAtIsTranslateRotateTranslateBackEachPrepended) {
  Matrix at;
  at.Translate(3, 4);
  at.RotateAt(30, PointF(10, -5));
  Matrix steps;
  steps.Translate(3, 4);
  // Each call is prepended, so the last one acts on a point first: the centre moves to the origin,
  // the turn happens, the centre moves back, and the shift by (3, 4) comes last.
  steps.Translate(10, -5);
  steps.Rotate(30);
  steps.Translate(-10, 5);
  std::array<Gdiplus::REAL, 6> expected = Elements(steps);
  std::array<Gdiplus::REAL, 6> actual = Elements(at);
  for (int at_element = 0; at_element < 6; ++at_element)
    EXPECT_NEAR(actual[at_element], expected[at_element], 1e-5) << at_element;
}

TEST(Matrix, InvertUndoesAndASingularMatrixStaysAsItWas) {
  Matrix matrix(2, 1, 1, 3, 4, 5);
  ASSERT_EQ(matrix.Invert(), Gdiplus::Ok);
  // The sums are the original matrix applied to (1, 2), which gives (8, 12), so the inverse has to
  // return (1, 2).
  ExpectNear(Moved(matrix, PointF(2 * 1 + 1 * 2 + 4, 1 * 1 + 3 * 2 + 5)), PointF(1, 2));

  // The determinant is 1 * 4 - 2 * 2 = 0.
  Matrix singular(1, 2, 2, 4, 7, 8);
  EXPECT_FALSE(singular.IsInvertible());
  EXPECT_EQ(singular.Invert(), Gdiplus::InvalidParameter);
  EXPECT_EQ(Elements(singular), (std::array<Gdiplus::REAL, 6>{1, 2, 2, 4, 7, 8}));
  // The failure is still stored after the successful GetElements call above. Reading it resets it,
  // so the second read gives Ok.
  EXPECT_EQ(singular.GetLastStatus(), Gdiplus::InvalidParameter);
  EXPECT_EQ(singular.GetLastStatus(), Gdiplus::Ok);
}

TEST(Matrix, IntegerPointsRoundToTheNearestAndOverflowTouchesNone) {
  // (1, 1) moves to (1.5, 0.4) and rounds to (2, 0); (-2, 3) moves to (-1.5, 2.4) and rounds to
  // (-1, 2). A half therefore rounds upwards, not away from zero.
  Matrix matrix(1, 0, 0, 1, 0.5f, -0.6f);
  Gdiplus::Point points[] = {{1, 1}, {-2, 3}};
  ASSERT_EQ(matrix.TransformPoints(points, 2), Gdiplus::Ok);
  EXPECT_EQ(points[0].X, 2);
  EXPECT_EQ(points[0].Y, 0);
  EXPECT_EQ(points[1].X, -1);
  EXPECT_EQ(points[1].Y, 2);

  // The second point's X would be 1e10, over the largest 32-bit integer, 2147483647, so the whole
  // call fails and X stays 1.
  Matrix huge(1e10f, 0, 0, 1, 0, 0);
  Gdiplus::Point kept[] = {{0, 1}, {1, 1}};
  EXPECT_EQ(huge.TransformPoints(kept, 2), Gdiplus::ValueOverflow);
  EXPECT_EQ(kept[0].X, 0);
  EXPECT_EQ(kept[1].X, 1);
}

TEST(Matrix, BadArgumentsFailAndChangeNothing) {
  const Gdiplus::REAL nan = std::numeric_limits<Gdiplus::REAL>::quiet_NaN();
  const Gdiplus::REAL huge = std::numeric_limits<Gdiplus::REAL>::max();
  // Shared by all the calls below, so the comparison at the end catches a change made by any of
  // them.
  Matrix matrix(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(matrix.Translate(nan, 0), Gdiplus::InvalidParameter);
  EXPECT_EQ(matrix.Rotate(std::numeric_limits<Gdiplus::REAL>::infinity()),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(matrix.SetElements(1, 1, 1, nan, 1, 1), Gdiplus::InvalidParameter);
  EXPECT_EQ(matrix.Multiply(nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(matrix.Translate(1, 1, static_cast<Gdiplus::MatrixOrder>(7)),
            Gdiplus::InvalidParameter);
  EXPECT_EQ(matrix.GetElements(nullptr), Gdiplus::InvalidParameter);
  // The cast selects the PointF overload; a bare null would fit the integer one as well.
  EXPECT_EQ(matrix.TransformPoints(static_cast<PointF*>(nullptr)), Gdiplus::InvalidParameter);
  PointF point;
  EXPECT_EQ(matrix.TransformPoints(&point, 0), Gdiplus::InvalidParameter);
  // Each element is finite, so the matrix itself is valid. Only the product overflows, for
  // instance at 2 * huge.
  Matrix large(huge, 0, 0, huge, 0, 0);
  EXPECT_EQ(matrix.Multiply(&large), Gdiplus::ValueOverflow);
  EXPECT_EQ(matrix.Scale(huge, huge), Gdiplus::ValueOverflow);
  EXPECT_EQ(Elements(matrix), (std::array<Gdiplus::REAL, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(Matrix, CloneIsIndependent) {
  Matrix matrix(1, 0, 0, 1, 2, 3);
  // The clone belongs to the caller, and the smart pointer deletes it.
  std::unique_ptr<Matrix> clone(matrix.Clone());
  ASSERT_NE(clone, nullptr);
  // The linear part is the identity, so the offsets simply grow from (2, 3) to (3, 4).
  clone->Translate(1, 1);
  EXPECT_EQ(Elements(matrix), (std::array<Gdiplus::REAL, 6>{1, 0, 0, 1, 2, 3}));
  EXPECT_EQ(Elements(*clone), (std::array<Gdiplus::REAL, 6>{1, 0, 0, 1, 3, 4}));
  EXPECT_TRUE(matrix.Reset() == Gdiplus::Ok && matrix.IsIdentity());
}

}  // namespace
