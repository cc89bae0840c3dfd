/*
 * Lets a browser's owner supply handlers one kind at a time and take in messages from pages. Each
 * getter answers null by default, meaning there is no handler of that kind. HandlerOf calls the
 * getter anew at every lookup, so an override that builds a new handler each time would lose any
 * state kept in the last one.
 */
#pragma once

// What a browser's owner gives the engine: its handlers, and the messages that pages send.

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_handlers.h"
#include "platform/cef/cef_process_message.h"
#include "platform/cef/cef_types.h"

class CefClient : public virtual CefBase {
 public:
  virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
  virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
  virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
  virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
  virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() { return nullptr; }
  virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderHandler> GetRenderHandler() { return nullptr; }
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
  // False reports the message as not handled; the process id tells which side sent it.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser>,
                                        CefProcessId,
                                        CefRefPtr<CefProcessMessage>) {
    return false;
  }
};
