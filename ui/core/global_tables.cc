/*
 * Keeps the UI language, the named colours, the class attribute lists and the control callback in
 * function-local statics. Each is built on first use, so the order in which other static objects
 * start does not matter. Adding a colour or class under a name already present replaces its value.
 */
#include <map>

#include "ui/core/global_manager.h"

namespace ui {

namespace {

std::wstring& Language() {
  static std::wstring language = L"zh_CN";
  return language;
}

std::map<std::wstring, DWORD>& TextColors() {
  static std::map<std::wstring, DWORD> colors;
  return colors;
}

std::map<std::wstring, std::wstring>& Classes() {
  static std::map<std::wstring, std::wstring> classes;
  return classes;
}

CreateControlCallback& GlobalCreateControlCallback() {
  static CreateControlCallback callback;
  return callback;
}

}  // namespace

const std::wstring& GlobalManager::GetLanguage() {
  return Language();
}

void GlobalManager::SetLanguage(const std::wstring& language) {
  Language() = language;
}

DWORD GlobalManager::GetTextColor(const std::wstring& name) {
  return TextColors()[name];
}

void GlobalManager::AddTextColor(const std::wstring& name, DWORD argb) {
  TextColors()[name] = argb;
}

void GlobalManager::RemoveAllTextColors() {
  TextColors().clear();
}

std::wstring GlobalManager::GetClassAttributes(const std::wstring& name) {
  // Uses find so that asking for an unknown class does not add it. The result is a copy and
  // outlives RemoveAllClasses.
  auto found = Classes().find(name);
  return found == Classes().end() ? std::wstring() : found->second;
}

void GlobalManager::AddClass(const std::wstring& name, const std::wstring& attributes) {
  Classes()[name] = attributes;
}

void GlobalManager::SetCreateControlCallback(const CreateControlCallback& callback) {
  GlobalCreateControlCallback() = callback;
}

const CreateControlCallback& GlobalManager::GetCreateControlCallback() {
  // Refers to the stored callback itself, so a later set changes what the caller's reference
  // holds.
  return GlobalCreateControlCallback();
}

void GlobalManager::RemoveAllClasses() {
  Classes().clear();
}

}  // namespace ui
