#pragma once

// The objects the engine hands to handler callbacks: requests, menus, downloads and the
// callbacks through which a handler answers later. Those the engine never raises keep empty
// bodies; their answers change nothing.

#include <cstdint>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_string.h"

class CefRequest : public virtual CefBase {
 public:
  explicit CefRequest(const CefString& url) : url_(url) {}
  CefString GetURL() const { return url_; }

 private:
  CefString url_;
};

class CefContextMenuParams : public virtual CefBase {};

class CefMenuModel : public virtual CefBase {
 public:
  int GetCount() const { return count_; }
  bool Clear() {
    count_ = 0;
    return true;
  }

 private:
  int count_ = 0;
};

class CefDownloadItem : public virtual CefBase {};
class CefBeforeDownloadCallback : public virtual CefBase {};
class CefDownloadItemCallback : public virtual CefBase {};
class CefFileDialogCallback : public virtual CefBase {};

class CefRequestCallback : public virtual CefBase {
 public:
  virtual void Continue(bool allow) = 0;
  virtual void Cancel() { Continue(false); }
};

// Answers a page's dialog; only the first answer counts.
class CefJSDialogCallback : public virtual CefBase {
 public:
  virtual void Continue(bool success, const CefString& user_input) = 0;
};
