/*
 * Declares the single, lock-protected table that window creation looks classes up in.
 */
#pragma once

// Registered window classes by name.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/win32/window_api.h"

class WindowClassRegistry {
 public:
  static WindowClassRegistry& Get();

  // 0 when the name is taken.
  ATOM Register(const WNDCLASSEXW& window_class);
  bool Unregister(const std::wstring& name);
  std::optional<WNDCLASSEXW> Find(const std::wstring& name);

 private:
  struct Record {
    WNDCLASSEXW window_class;
    // Owns the text that window_class.lpszClassName points to, so it must live and stay unchanged
    // with it.
    std::wstring name;
    ATOM atom;
  };

  std::mutex lock_;
  std::map<std::wstring, Record> classes_;
  ATOM next_atom_ = 0xC000;
};
