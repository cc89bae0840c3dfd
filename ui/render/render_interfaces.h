#pragma once

// The objects the framework draws with: pens, brushes, paths, matrices, bitmaps and clips. Made
// by the render factory and owned by the caller. UI thread only.

#include "base/weak_callback.h"
#include "platform/gdi/gdi_api.h"
#include "platform/win32/window_api.h"

namespace ui {

class IMatrix : public virtual tbase::SupportWeakCallback {
 public:
  virtual void Translate(int offset_x, int offset_y) = 0;
  virtual void Scale(int scale_x, int scale_y) = 0;
  virtual void Rotate(float angle) = 0;
  virtual void RotateAt(float angle, const POINT& center) = 0;
};

class IPen : public virtual tbase::SupportWeakCallback {
 public:
  explicit IPen(DWORD color) : color_(color) {}
  virtual IPen* Clone() = 0;
  virtual void SetWidth(int width) = 0;
  virtual int GetWidth() = 0;
  virtual void SetColor(DWORD color) = 0;
  virtual DWORD GetColor() { return color_; }

  // The values of the GDI+ line caps, joins and dash styles, passed through unchanged.
  virtual void SetStartCap(int cap) = 0;
  virtual void SetEndCap(int cap) = 0;
  virtual void SetDashCap(int cap) = 0;
  virtual int GetStartCap() = 0;
  virtual int GetEndCap() = 0;
  virtual int GetDashCap() = 0;
  virtual void SetLineJoin(int join) = 0;
  virtual int GetLineJoin() = 0;
  virtual void SetDashStyle(int style) = 0;
  virtual int GetDashStyle() = 0;

 protected:
  DWORD color_;
};

class IBitmap : public virtual tbase::SupportWeakCallback {
 public:
  // A 32-bit DIB section; top-down rows when flipped.
  virtual bool Init(HDC dc, int width, int height, bool flipped) = 0;
  virtual void Clear() = 0;
  virtual HBITMAP DetachBitmap() = 0;
  virtual HBITMAP GetBitmap() = 0;
  virtual BYTE* GetBits() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual void ClearAlpha(const RECT& dirty, int alpha) = 0;
  virtual void RestoreAlpha(const RECT& dirty, const RECT& shadow_padding, int alpha) = 0;
};

class IBrush : public virtual tbase::SupportWeakCallback {
 public:
  explicit IBrush(DWORD color) : color_(color) {}
  virtual IBrush* Clone() = 0;
  virtual DWORD GetColor() { return color_; }
  virtual IBitmap* GetBitmap() = 0;

 protected:
  DWORD color_;
};

class IPath : public virtual tbase::SupportWeakCallback {
 public:
  virtual IPath* Clone() = 0;
  virtual void Reset() = 0;
  // The values of the GDI+ fill modes.
  virtual void SetFillMode(int mode) = 0;
  virtual int GetFillMode() = 0;
  virtual void StartFigure() = 0;
  virtual void CloseFigure() = 0;
  virtual void AddLine(int x1, int y1, int x2, int y2) = 0;
  // points holds count (x, y) pairs.
  virtual void AddLines(const POINT* points, int count) = 0;
  virtual void AddBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  virtual void AddCurve(const POINT* points, int count) = 0;
  virtual void AddRect(int left, int top, int right, int bottom) = 0;
  virtual void AddRect(const RECT& rect) = 0;
  virtual void AddEllipse(int left, int top, int right, int bottom) = 0;
  virtual void AddEllipse(const RECT& rect) = 0;
  virtual void AddArc(int x,
                      int y,
                      int width,
                      int height,
                      float start_angle,
                      float sweep_angle) = 0;
  virtual void AddPie(int x,
                      int y,
                      int width,
                      int height,
                      float start_angle,
                      float sweep_angle) = 0;
  virtual void AddPolygon(const POINT* points, int count) = 0;
  // Widened by the pen when one is given.
  virtual RECT GetBound(const IPen* pen) = 0;
  virtual bool IsContainsPoint(int x, int y) = 0;
  virtual bool IsStrokeContainsPoint(int x, int y, const IPen* pen) = 0;
  virtual void Transform(const IMatrix* matrix) = 0;
};

// Clips nest through the DC's saved states: every CreateClip or CreateRoundClip is undone by one
// ClearClip.
class IClip : public virtual tbase::SupportWeakCallback {
 public:
  virtual void CreateClip(HDC dc, const RECT& rect) = 0;
  virtual void CreateRoundClip(HDC dc, const RECT& rect, int width, int height) = 0;
  virtual void ClearClip(HDC dc) = 0;
};

}  // namespace ui
