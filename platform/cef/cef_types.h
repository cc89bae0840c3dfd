/*
 * Holds the plain data that callbacks, the runtime and its callers exchange. Record fields start
 * at zero, empty or null, apart from the size fields, so a caller sets only what it needs.
 * Enumerators carry explicit numbers, some with gaps, and reordering the lines does not change
 * them.
 */
#pragma once

// The engine's plain values: enumerations with their numeric values, rectangles, the settings
// records and the window description.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cef/cef_string.h"
#include "platform/win32/window_api.h"
#include "platform/win32/windows_types.h"

enum CefThreadId { TID_UI = 0 };
using cef_thread_id_t = CefThreadId;

enum CefProcessId { PID_BROWSER = 0, PID_RENDERER = 1 };

enum cef_return_value_t { RV_CANCEL = 0, RV_CONTINUE = 1, RV_CONTINUE_ASYNC = 2 };

enum cef_termination_status_t {
  TS_ABNORMAL_TERMINATION = 0,
  TS_PROCESS_WAS_KILLED = 1,
  TS_PROCESS_CRASHED = 2,
};

// A popup, such as an open select list, is painted apart from the view and placed by OnPopupSize.
enum cef_paint_element_type_t { PET_VIEW = 0, PET_POPUP = 1 };

// Only a prompt yields text, which the handler passes as user_input to the dialog callback.
enum cef_jsdialog_type_t {
  JSDIALOGTYPE_ALERT = 0,
  JSDIALOGTYPE_CONFIRM = 1,
  JSDIALOGTYPE_PROMPT = 2
};

enum cef_window_open_disposition_t {
  WOD_UNKNOWN = 0,
  WOD_CURRENT_TAB = 1,
  WOD_SINGLETON_TAB = 2,
  WOD_NEW_FOREGROUND_TAB = 3,
  WOD_NEW_BACKGROUND_TAB = 4,
  WOD_NEW_POPUP = 5,
  WOD_NEW_WINDOW = 6,
};

enum cef_file_dialog_mode_t {
  FILE_DIALOG_OPEN = 0,
  FILE_DIALOG_OPEN_MULTIPLE = 1,
  // The value 2 is skipped, so do not close the gap by renumbering.
  FILE_DIALOG_SAVE = 3
};

// Network error codes as the engine reports them (negative; 0 is no error).
enum cef_errorcode_t {
  ERR_NONE = 0,
  ERR_FAILED = -2,
  ERR_ABORTED = -3,
  ERR_INVALID_ARGUMENT = -4,
  ERR_FILE_NOT_FOUND = -6,
  ERR_TIMED_OUT = -7,
  ERR_ACCESS_DENIED = -10,
  ERR_CONNECTION_CLOSED = -100,
  ERR_CONNECTION_RESET = -101,
  ERR_CONNECTION_REFUSED = -102,
  ERR_CONNECTION_ABORTED = -103,
  ERR_CONNECTION_FAILED = -104,
  ERR_NAME_NOT_RESOLVED = -105,
  ERR_INTERNET_DISCONNECTED = -106,
  ERR_SSL_PROTOCOL_ERROR = -107,
  ERR_ADDRESS_UNREACHABLE = -109,
  ERR_CONNECTION_TIMED_OUT = -118,
  ERR_CERT_COMMON_NAME_INVALID = -200,
  ERR_CERT_DATE_INVALID = -201,
  ERR_CERT_AUTHORITY_INVALID = -202,
  ERR_INVALID_URL = -300,
  ERR_DISALLOWED_URL_SCHEME = -301,
  ERR_UNKNOWN_URL_SCHEME = -302,
  ERR_TOO_MANY_REDIRECTS = -310,
  ERR_EMPTY_RESPONSE = -324,
  // Out of numeric order with the rest; the number counts, not the position.
  ERR_BLOCKED_BY_CLIENT = -20,
  ERR_BLOCKED_BY_RESPONSE = -27,
};

struct CefRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  CefRect() = default;
  CefRect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}
  // Compares all four fields, so two empty rectangles with different origins are not equal.
  bool operator==(const CefRect& other) const = default;
};
using RectList = std::vector<CefRect>;

struct CefPoint {
  int x = 0;
  int y = 0;
};

// The Set fields tell a given 0 from a value not given: x = 0 with xSet = 1 asks for position 0,
// while xSet = 0 leaves x open.
struct CefPopupFeatures {
  int x = 0;
  int xSet = 0;
  int y = 0;
  int ySet = 0;
  int width = 0;
  int widthSet = 0;
  int height = 0;
  int heightSet = 0;
};

// Every field starts zero or empty; size is set by the type.
struct CefSettings {
  size_t size = sizeof(CefSettings);
  int no_sandbox = 0;
  // CefInitialize looks for the engine in the parent folder of this path: "/a/rt/sub" gives
  // "/a/rt".
  CefString browser_subprocess_path;
  int multi_threaded_message_loop = 0;
  int windowless_rendering_enabled = 0;
  int single_process = 0;
  // Becomes the engine's user data folder.
  CefString cache_path;
  // The folder of this file also receives the engine_bin folder at start.
  CefString log_file;
  int remote_debugging_port = 0;
  int ignore_certificate_errors = 0;
};

struct CefBrowserSettings {
  size_t size = sizeof(CefBrowserSettings);
};

struct CefWindowInfo {
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent_window = nullptr;
  CefString window_name;
  int windowless_rendering_enabled = 0;
  int transparent_painting_enabled = 0;
};

struct CefMainArgs {
  CefMainArgs() = default;
  explicit CefMainArgs(HINSTANCE instance_) : instance(instance_) {}
  HINSTANCE instance = nullptr;
};
