/*
 * Defines constants only, with no logic, for the drawing classes and their callers to share. Some
 * enumerations build on others: the smoothing, interpolation and pixel offset modes take their
 * first four values from QualityMode. Several names are aliases of one value, so a switch cannot
 * list both as cases.
 */
#pragma once

// The enumerations of the GDI+ drawing classes, with GDI+'s names and values: callers pass them
// through and may store them. Each is an int underneath, so that a value out of the list is
// a value to refuse, not undefined behaviour.

namespace Gdiplus {

// Font accepts all of these but UnitDisplay. A zeroed field means UnitWorld, which fonts treat as
// pixels.
enum Unit : int {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};

// Prepend makes the new transform act before those already in the matrix, append after them; a
// rotation and a translation give different results in the two orders.
enum MatrixOrder : int {
  MatrixOrderPrepend = 0,
  MatrixOrderAppend = 1,
};

// Where two nested loops run the same way, the inner area is crossed twice: alternate leaves it
// empty, winding fills it.
enum FillMode : int {
  FillModeAlternate = 0,
  FillModeWinding = 1,
};

enum QualityMode : int {
  QualityModeInvalid = -1,
  QualityModeDefault = 0,
  QualityModeLow = 1,
  QualityModeHigh = 2,
};

enum SmoothingMode : int {
  SmoothingModeInvalid = QualityModeInvalid,
  SmoothingModeDefault = QualityModeDefault,
  SmoothingModeHighSpeed = QualityModeLow,
  SmoothingModeHighQuality = QualityModeHigh,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
  SmoothingModeAntiAlias8x8 = 5,
};

enum InterpolationMode : int {
  InterpolationModeInvalid = QualityModeInvalid,
  InterpolationModeDefault = QualityModeDefault,
  InterpolationModeLowQuality = QualityModeLow,
  InterpolationModeHighQuality = QualityModeHigh,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum PixelOffsetMode : int {
  PixelOffsetModeInvalid = QualityModeInvalid,
  PixelOffsetModeDefault = QualityModeDefault,
  PixelOffsetModeHighSpeed = QualityModeLow,
  PixelOffsetModeHighQuality = QualityModeHigh,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};

enum CompositingMode : int {
  CompositingModeSourceOver = 0,
  CompositingModeSourceCopy = 1,
};

enum TextRenderingHint : int {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};

enum LineCap : int {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
  LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11,
  LineCapRoundAnchor = 0x12,
  LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14,
  LineCapCustom = 0xff,
  // Tells anchors from plain caps: LineCapArrowAnchor & 0xf0 is 0x10, while LineCapRound gives 0.
  // LineCapCustom gives a nonzero result too.
  LineCapAnchorMask = 0xf0,
};

// The values agree with LineCap's; 1 is left out because there is no square dash cap.
enum DashCap : int {
  DashCapFlat = 0,
  DashCapRound = 2,
  DashCapTriangle = 3,
};

enum LineJoin : int {
  LineJoinMiter = 0,
  LineJoinBevel = 1,
  LineJoinRound = 2,
  LineJoinMiterClipped = 3,
};

enum DashStyle : int {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};

// The first four act as two bits, 1 to flip in x and 2 to flip in y, so 3 is both. Clamp stands
// apart and is no flag.
enum WrapMode : int {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4,
};

enum LinearGradientMode : int {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3,
};

enum BrushType : int {
  BrushTypeSolidColor = 0,
  BrushTypeHatchFill = 1,
  BrushTypeTextureFill = 2,
  BrushTypePathGradient = 3,
  BrushTypeLinearGradient = 4,
};

enum ImageType : int {
  ImageTypeUnknown = 0,
  ImageTypeBitmap = 1,
  ImageTypeMetafile = 2,
};

// Only eight results exist. The low two bits count clockwise quarter turns and 4 adds a left-right
// mirror after them: 5 is one turn, then the mirror. The other names are aliases, as a top-bottom
// mirror equals a half turn with a left-right mirror, 6.
enum RotateFlipType : int {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
  RotateNoneFlipY = Rotate180FlipX,
  Rotate90FlipY = Rotate270FlipX,
  Rotate180FlipY = RotateNoneFlipX,
  Rotate270FlipY = Rotate90FlipX,
  RotateNoneFlipXY = Rotate180FlipNone,
  Rotate90FlipXY = Rotate270FlipNone,
  Rotate180FlipXY = RotateNoneFlipNone,
  Rotate270FlipXY = Rotate90FlipNone,
};

enum ColorMatrixFlags : int {
  ColorMatrixFlagsDefault = 0,
  ColorMatrixFlagsSkipGrays = 1,
  ColorMatrixFlagsAltGray = 2,
};

enum ColorAdjustType : int {
  ColorAdjustTypeDefault = 0,
  ColorAdjustTypeBitmap = 1,
  ColorAdjustTypeBrush = 2,
  ColorAdjustTypePen = 3,
  ColorAdjustTypeText = 4,
  // The number of the types above, 0 to 4, and not a type itself.
  ColorAdjustTypeCount = 5,
  ColorAdjustTypeAny = 6,
};

// A path point's type byte: the low bits say what the point is, the flags above mark the end of
// a closed figure.
enum PathPointType : int {
  PathPointTypeStart = 0,
  PathPointTypeLine = 1,
  PathPointTypeBezier = 3,
  // Strips the flags: 0x83 & 0x07 is 3, a Bezier point that also closes its figure.
  PathPointTypePathTypeMask = 0x07,
  PathPointTypeDashMode = 0x10,
  PathPointTypePathMarker = 0x20,
  PathPointTypeCloseSubpath = 0x80,
  PathPointTypeBezier3 = 3,
};

}  // namespace Gdiplus
