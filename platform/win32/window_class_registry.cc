/*
 * Keeps the process's window classes in a map by name, with one mutex around each access; Find
 * returns a copy of the structure, so the lock is not held while a caller uses it.
 */
#include "platform/win32/window_class_registry.h"

WindowClassRegistry& WindowClassRegistry::Get() {
  static WindowClassRegistry registry;
  return registry;
}

ATOM WindowClassRegistry::Register(const WNDCLASSEXW& window_class) {
  std::wstring name = window_class.lpszClassName;
  std::lock_guard<std::mutex> hold(lock_);
  if (classes_.count(name))
    return 0;
  Record& record = classes_[name];
  record.window_class = window_class;
  record.name = name;
  // Points at the record's own string, so the caller's text may go away. The pointer lasts until
  // the class is unregistered.
  record.window_class.lpszClassName = record.name.c_str();
  record.atom = next_atom_ == 0xFFFF ? 0xC000 : next_atom_++;
  return record.atom;
}

bool WindowClassRegistry::Unregister(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(lock_);
  return classes_.erase(name) == 1;
}

std::optional<WNDCLASSEXW> WindowClassRegistry::Find(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = classes_.find(name);
  if (found == classes_.end())
    return std::nullopt;
  return found->second.window_class;
}
