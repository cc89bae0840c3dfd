/*
 * Answers registry calls for a fixed set of machine keys. Opening a key turns its path into a
 * KeyKind, and that kind then decides where values come from: system facts for the read-only keys,
 * the JSON store for the others. The store is loaded from its file afresh for each use and
 * rewritten whole on a change, under store_lock. One value, kRunValueName under the run key, is
 * also tied to the autostart file: setting or deleting it changes that file first, and reading it
 * needs the file to exist.
 */
#include "platform/win32/registry_api.h"

#include <json/json.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/win32/atomic_file.h"
#include "platform/win32/autostart_file.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/json_document.h"
#include "platform/win32/native_path.h"
#include "platform/win32/system_facts.h"
#include "platform/win32/user_folders.h"

enum class KeyKind { kFonts, kRun, kInstalledFonts, kCurrentVersion, kProcessor, kCryptography };

// What an opened HKEY points to. It holds no values and no open file, so a query through it sees
// the store as it is at that moment. RegOpenKeyExW creates it and RegCloseKey frees it.
struct RegistryKey {
  KeyKind kind;
  bool writable;
};

namespace {

struct KnownKey {
  const char* path;  // lower case
  KeyKind kind;
  const char* store_name;  // null for the read-only machine keys
};

// Paths are matched in lower case, and values are kept under store_name. The two run paths share
// one store name, so a value set through either is seen through both. StoreName looks up by kind
// and takes the first row, so rows of the same kind must agree on it.
constexpr KnownKey kKnownKeys[] = {
    {"software\\microsoft\\windows nt\\currentversion\\fonts", KeyKind::kFonts,
     "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"},
    {"software\\microsoft\\windows\\currentversion\\run", KeyKind::kRun,
     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {"software\\wow6432node\\microsoft\\windows\\currentversion\\run", KeyKind::kRun,
     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {"software\\zorlauncher\\installedfonts", KeyKind::kInstalledFonts,
     "SOFTWARE\\ZORLauncher\\InstalledFonts"},
    {"software\\microsoft\\windows nt\\currentversion", KeyKind::kCurrentVersion, nullptr},
    {"hardware\\description\\system\\centralprocessor\\0", KeyKind::kProcessor, nullptr},
    {"software\\microsoft\\cryptography", KeyKind::kCryptography, nullptr},
};

constexpr char kRunValueName[] = "ZORLauncher";

// Held by writers from load to save, so that two threads' changes cannot overwrite each other.
std::mutex store_lock;

struct Value {
  DWORD type = REG_NONE;
  std::string text;
  DWORD number = 0;
};

const KnownKey* FindKnownKey(const std::string& path) {
  std::string key;
  for (char c : path)
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  while (!key.empty() && key.back() == '\\')
    key.pop_back();
  for (const KnownKey& known : kKnownKeys) {
    if (key == known.path)
      return &known;
  }
  return nullptr;
}

const char* StoreName(KeyKind kind) {
  for (const KnownKey& known : kKnownKeys) {
    if (known.kind == kind)
      return known.store_name;
  }
  return nullptr;
}

// HKEY_LOCAL_MACHINE is a fixed root and no RegistryKey, so it must not be followed or deleted.
bool IsHandle(HKEY key) {
  return key && key != HKEY_LOCAL_MACHINE;
}

// Reads the store; a missing file is an empty store, an unparsable one an error.
LSTATUS LoadStore(Json::Value& store) {
  store = Json::Value(Json::objectValue);
  std::string path = RegistryStorePath();
  std::string text;
  if (path.empty() || !ReadSmallFile(path, text))
    return ERROR_SUCCESS;
  std::string errors;
  Json::Value parsed;
  // The caller gets the error and an empty store; writers stop on it, which leaves the damaged
  // file as it is.
  if (!ParseJsonDocument(text, parsed, errors) || !parsed.isObject())
    return ERROR_BADDB;
  store = parsed;
  return ERROR_SUCCESS;
}

LSTATUS SaveStore(const Json::Value& store) {
  std::string path = RegistryStorePath();
  if (path.empty())
    return ERROR_PATH_NOT_FOUND;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "\t";
  if (!ReplaceFileAtomically(path, Json::writeString(builder, store) + "\n"))
    return static_cast<LSTATUS>(ErrorFromErrno(errno));
  return ERROR_SUCCESS;
}

bool IsRunValue(KeyKind kind, const std::string& name) {
  return kind == KeyKind::kRun && name == kRunValueName;
}

LSTATUS StoredValue(KeyKind kind, const std::string& name, Value& value) {
  Json::Value store;
  {
    std::lock_guard<std::mutex> guard(store_lock);
    if (LoadStore(store) != ERROR_SUCCESS)
      return ERROR_FILE_NOT_FOUND;
  }
  // Only kinds with a store name may come here, since a null one could not index the store. The
  // lock is no longer needed: store is this call's own copy.
  const Json::Value& values = store[StoreName(kind)];
  if (!values.isObject() || !values.isMember(name))
    return ERROR_FILE_NOT_FOUND;
  // The autostart file decides: when it is gone, the entry counts as gone even if the store still
  // lists it.
  if (IsRunValue(kind, name) && !AutostartFileExists())
    return ERROR_FILE_NOT_FOUND;
  const Json::Value& stored = values[name];
  if (stored.isString()) {
    value.type = REG_SZ;
    value.text = stored.asString();
    return ERROR_SUCCESS;
  }
  if (stored.isUInt()) {
    value.type = REG_DWORD;
    value.number = stored.asUInt();
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS Text(bool found, const std::string& text, Value& value) {
  if (!found)
    return ERROR_FILE_NOT_FOUND;
  value.type = REG_SZ;
  value.text = text;
  return ERROR_SUCCESS;
}

LSTATUS CurrentVersionValue(const std::string& name, Value& value) {
  std::string text;
  if (name == "ProductName")
    return Text(ReadProductName(text), text, value);
  DWORD major = 0;
  DWORD minor = 0;
  if (!ReadKernelVersion(major, minor, text))
    return ERROR_FILE_NOT_FOUND;
  if (name == "CurrentBuild")
    return Text(true, text, value);
  if (name != "CurrentMajorVersionNumber" && name != "CurrentMinorVersionNumber")
    return ERROR_FILE_NOT_FOUND;
  value.type = REG_DWORD;
  value.number = name == "CurrentMajorVersionNumber" ? major : minor;
  return ERROR_SUCCESS;
}

LSTATUS FindValue(HKEY key, const std::string& name, Value& value) {
  std::string text;
  switch (key->kind) {
    case KeyKind::kCurrentVersion:
      return CurrentVersionValue(name, value);
    case KeyKind::kProcessor:
      // text goes in by reference, so Text sees what the reader put there. The reader runs only
      // when the name matches.
      return Text(name == "ProcessorNameString" && ReadProcessorName(text), text, value);
    case KeyKind::kCryptography:
      return Text(name == "MachineGuid" && ReadMachineGuid(text), text, value);
    default:
      return StoredValue(key->kind, name, value);
  }
}

LSTATUS CopyOut(const void* bytes,
                DWORD count,
                DWORD type,
                DWORD* type_out,
                BYTE* data,
                DWORD* size) {
  if (type_out)
    *type_out = type;
  if (!size)
    return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // size is the room on entry and the bytes needed on return. The narrow string abc needs 4 with
  // its null: room for 3 gives ERROR_MORE_DATA, sets size to 4 and leaves data alone. A null data
  // asks for the size only.
  DWORD room = *size;
  *size = count;
  if (!data)
    return ERROR_SUCCESS;
  if (room < count)
    return ERROR_MORE_DATA;
  std::memcpy(data, bytes, count);
  return ERROR_SUCCESS;
}

LSTATUS QueryValue(HKEY key,
                   const std::string& name,
                   bool wide,
                   DWORD* type,
                   BYTE* data,
                   DWORD* size) {
  if (!IsHandle(key))
    return ERROR_INVALID_HANDLE;
  Value value;
  LSTATUS status = FindValue(key, name, value);
  if (status != ERROR_SUCCESS)
    return status;
  if (value.type == REG_DWORD)
    return CopyOut(&value.number, sizeof(DWORD), REG_DWORD, type, data, size);
  if (!wide) {
    return CopyOut(value.text.c_str(), static_cast<DWORD>(value.text.size() + 1), REG_SZ, type,
                   data, size);
  }
  std::wstring text = WideFromNative(value.text);
  return CopyOut(text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), REG_SZ,
                 type, data, size);
}

LSTATUS ValueFromData(DWORD type, const BYTE* data, DWORD size, Json::Value& value) {
  if (type == REG_DWORD) {
    if (!data || size != sizeof(DWORD))
      return ERROR_INVALID_PARAMETER;
    DWORD number;
    std::memcpy(&number, data, sizeof(number));
    value = Json::Value(number);
    return ERROR_SUCCESS;
  }
  if (type != REG_SZ || (!data && size != 0))
    return ERROR_INVALID_PARAMETER;
  std::wstring text;
  // Takes whole units up to the first null, so a missing terminator is accepted and leftover bytes
  // are ignored. Each unit is copied out because data need not be aligned for wchar_t.
  for (DWORD at = 0; at + sizeof(wchar_t) <= size; at += sizeof(wchar_t)) {
    wchar_t unit;
    std::memcpy(&unit, data + at, sizeof(unit));
    if (unit == L'\0')
      break;
    text += unit;
  }
  value = Json::Value(Utf8FromWide(text));
  return ERROR_SUCCESS;
}

LSTATUS ApplyRunEffect(const Json::Value* value) {
  bool ok = value ? WriteAutostartFile(WideFromNative(value->asString())) : RemoveAutostartFile();
  // A failure that left errno at 0 is reported as EIO, so there is an error to translate.
  return ok ? ERROR_SUCCESS : static_cast<LSTATUS>(ErrorFromErrno(errno ? errno : EIO));
}

}  // namespace

// Empty when there is no config folder: reads then see an empty store, and saves fail with
// ERROR_PATH_NOT_FOUND.
std::string RegistryStorePath() {
  std::string folder = GetUserConfigFolder();
  if (folder.empty())
    return {};
  return folder + "/ZORLauncher/registry.json";
}

LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR sub_key, DWORD, REGSAM access, HKEY* result) {
  if (!result)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (root != HKEY_LOCAL_MACHINE || !sub_key)
    return ERROR_FILE_NOT_FOUND;
  const KnownKey* known = FindKnownKey(Utf8FromWide(sub_key));
  if (!known)
    return ERROR_FILE_NOT_FOUND;
  bool writable = known->store_name != nullptr;
  if ((access & KEY_SET_VALUE) && !writable)
    return ERROR_ACCESS_DENIED;
  *result = new RegistryKey{known->kind, writable};
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (!IsHandle(key))
    return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return QueryValue(key, name ? name : "", false, type, data, size);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return QueryValue(key, name ? Utf8FromWide(name) : std::string(), true, type, data, size);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!IsHandle(key))
    return ERROR_INVALID_HANDLE;
  if (!key->writable)
    return ERROR_ACCESS_DENIED;
  std::string value_name = name ? Utf8FromWide(name) : std::string();
  if (value_name.empty())
    return ERROR_INVALID_PARAMETER;
  Json::Value value;
  LSTATUS status = ValueFromData(type, data, size, value);
  if (status != ERROR_SUCCESS)
    return status;
  if (IsRunValue(key->kind, value_name) && !value.isString())
    return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(store_lock);
  Json::Value store;
  // Loading comes before the autostart change, so a damaged store stops the call before anything
  // is altered.
  status = LoadStore(store);
  if (status != ERROR_SUCCESS)
    return status;
  // The autostart file is written before the store, so when that fails the store does not gain an
  // entry that has no effect.
  if (IsRunValue(key->kind, value_name)) {
    status = ApplyRunEffect(&value);
    if (status != ERROR_SUCCESS)
      return status;
  }
  store[StoreName(key->kind)][value_name] = value;
  return SaveStore(store);
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
  if (!IsHandle(key))
    return ERROR_INVALID_HANDLE;
  if (!key->writable)
    return ERROR_ACCESS_DENIED;
  std::string value_name = name ? Utf8FromWide(name) : std::string();
  std::lock_guard<std::mutex> guard(store_lock);
  Json::Value store;
  LSTATUS status = LoadStore(store);
  if (status != ERROR_SUCCESS)
    return status;
  // Asked before the removal below, which would change the answer. An autostart file with no
  // stored value still counts as an entry, so deleting it succeeds.
  bool was_run_entry = IsRunValue(key->kind, value_name) && AutostartFileExists();
  if (IsRunValue(key->kind, value_name)) {
    status = ApplyRunEffect(nullptr);
    if (status != ERROR_SUCCESS)
      return status;
  }
  Json::Value& values = store[StoreName(key->kind)];
  if (!values.isObject() || !values.isMember(value_name))
    return was_run_entry ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  values.removeMember(value_name);
  return SaveStore(store);
}
