/*
 * Describes how text looks, in two structures that each carry a mask telling which members hold
 * meaningful values. A reader checks the mask bit before the member, as the engine does with
 * PFM_ALIGNMENT before it takes wAlignment. On and off attributes need two bits: the CFM_ one says
 * the attribute is given, the CFE_ one says it is on.
 */
#pragma once

// Character and paragraph formats of the text engine. The engine honours the face, size,
// colour and bold/italic/underline of the character format and the alignment of the paragraph
// format; the other members are carried as given.

#include "platform/win32/windows_types.h"

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;

constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
// Has the same value as CFM_COLOR but belongs in dwEffects, where it means the system text colour
// replaces crTextColor.
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// Counts the terminating null, so a name has at most 31 characters.
constexpr int kFaceNameChars = 32;

struct CHARFORMAT2W {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  // A twip is 1/1440 inch, so 200 means 10 points.
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[kFaceNameChars];
  WORD wWeight;
  int16_t sSpacing;
  COLORREF crBackColor;
  DWORD lcid;
  DWORD dwCookie;
  int16_t sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bUnderlineColor;
};

constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr DWORD PFM_LINESPACING = 0x00000100;
// Covers the six low flags, 0x3F, but not PFM_LINESPACING, which must be added separately.
constexpr DWORD PFM_ALL = 0x8001003F;

// Alignments are values to compare, not bits to test: PFA_CENTER equals PFA_LEFT | PFA_RIGHT.
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;

constexpr int MAX_TAB_STOPS = 32;

struct PARAFORMAT2 {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wEffects;
  LONG dxStartIndent;
  LONG dxRightIndent;
  LONG dxOffset;
  WORD wAlignment;
  int16_t cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];
  LONG dySpaceBefore;
  LONG dySpaceAfter;
  LONG dyLineSpacing;
  int16_t sStyle;
  BYTE bLineSpacingRule;
  BYTE bOutlineLevel;
  WORD wShadingWeight;
  WORD wShadingStyle;
  WORD wNumberingStart;
  WORD wNumberingStyle;
  WORD wNumberingTab;
  WORD wBorderSpace;
  WORD wBorderWidth;
  WORD wBorders;
};
