#pragma once

// The window of a windowed browser: a child window of the window the browser was asked for in, or
// a top-level window when it has none, made on the asking thread, which owns it (the runtime's
// own thread has no message loop). The page's size follows the window's, the page's latest frame
// is painted on WM_PAINT, and the window's mouse, wheel and key messages go to the page. The
// window procedure runs on the owner thread; frames and the page's end come from the runtime's.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_types.h"

class CefBrowser;

namespace cef_engine {

class BrowserWindow : public std::enable_shared_from_this<BrowserWindow> {
 public:
  // Null when the window cannot be made (a parent that is no window of the calling thread).
  static std::shared_ptr<BrowserWindow> Create(const CefWindowInfo& info);

  HWND handle() const { return window_; }
  // The page the window shows, once the engine has made it.
  void Attach(CefRefPtr<CefBrowser> browser);
  // The page closed: the window goes too.
  void Close();
  // A frame of the page: 32-bit BGRA rows, width x height; shown at the next paint. A buffer
  // shorter than that is dropped.
  void ShowFrame(std::vector<uint8_t> pixels, int width, int height);
  // The window's client size; empty once it is gone.
  SIZE ClientSize() const;

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  CefRefPtr<CefBrowser> browser() const;
  void Paint();
  void Destroyed();

  HWND window_ = nullptr;
  mutable std::mutex lock_;
  CefRefPtr<CefBrowser> browser_;
  std::vector<uint8_t> frame_;
  int frame_width_ = 0;
  int frame_height_ = 0;
};

}  // namespace cef_engine
