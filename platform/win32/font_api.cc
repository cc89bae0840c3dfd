/*
 * Registers font files with fontconfig, rescans the user's font folder and reads family names out
 * of font files. Paths arrive as wide strings and are turned into native ones for fontconfig, and
 * names go back the other way. The functions share fontconfig's process-wide state, so their calls
 * into it are made under fontconfig_lock.
 */
#include "platform/win32/font_api.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <mutex>

#include "platform/win32/atomic_file.h"
#include "platform/win32/native_path.h"
#include "platform/win32/user_folders.h"

namespace {

std::mutex fontconfig_lock;

std::string NativeFontsFolder() {
  std::string data = GetUserDataFolder();
  return data.empty() ? std::string() : data + "/fonts";
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first, since the subtraction would wrap around for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Escapes what would break element text; quotes can stay, as the result is not put in an
// attribute.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string FamilyOf(FcPattern* pattern) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch || !family)
    return {};
  // The string belongs to the pattern, so it is copied here and outlives the font set.
  return reinterpret_cast<const char*>(family);
}

}  // namespace

std::wstring GetFontsFolderW() {
  std::string folder = NativeFontsFolder();
  if (folder.empty() || !CreateFolders(folder))
    return {};
  return WideFromNative(folder);
}

bool AddFontFileForProcess(const std::wstring& path) {
  std::string native = NativePath(path.c_str());
  // fontconfig leaks on its failure path; a file that cannot be read never reaches it.
  if (::access(native.c_str(), R_OK) != 0)
    return false;
  std::lock_guard<std::mutex> guard(fontconfig_lock);
  // A null configuration means fontconfig's current one, which it sets up on first use.
  return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(native.c_str())) ==
         FcTrue;
}

void BroadcastFontChange() {
  std::string folder = NativeFontsFolder();
  std::string cache = GetUserCacheFolder();
  if (folder.empty() || cache.empty() || !CreateFolders(cache + "/fontconfig"))
    return;
  // A configuration of its own, so that the fresh cache lands in the user's cache folder, where
  // fontconfig looks for it, and never in a system folder.
  std::string configuration =
      "<fontconfig><cachedir>" + XmlEscaped(cache + "/fontconfig") + "</cachedir></fontconfig>";
  std::lock_guard<std::mutex> guard(fontconfig_lock);
  FcConfig* config = FcConfigCreate();
  if (!config)
    return;
  if (FcConfigParseAndLoadFromMemory(
          config, reinterpret_cast<const FcChar8*>(configuration.c_str()), FcFalse)) {
    // FcTrue forces a rescan even when the existing cache looks up to date. Only the cache file
    // written on the way is wanted, so the returned cache is unloaded at once.
    FcCache* rescanned =
        FcDirCacheRead(reinterpret_cast<const FcChar8*>(folder.c_str()), FcTrue, config);
    if (rescanned)
      FcDirCacheUnload(rescanned);
  }
  FcConfigDestroy(config);
}

void ReleaseFontSystemForTesting() {
  std::lock_guard<std::mutex> guard(fontconfig_lock);
  FcFini();
}

std::wstring QueryFontFamily(const std::wstring& path) {
  std::string native = NativePath(path.c_str());
  FcFontSet* set = FcFontSetCreate();
  if (!set)
    return {};
  int faces = 0;
  {
    // Only the query needs the lock; the set it fills is local to this call.
    std::lock_guard<std::mutex> guard(fontconfig_lock);
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(native.c_str()),
                       static_cast<unsigned int>(-1), nullptr, &faces, set);
  }
  std::string chosen;
  for (int i = 0; i < set->nfont; ++i) {
    std::string family = FamilyOf(set->fonts[i]);
    if (chosen.empty())
      chosen = family;
    // With the families "Sample Sans JP", "Sample Mono SC" and "Sample Sans SC", the first becomes
    // the fallback, the second is passed over for its "Mono", and the third is taken and ends the
    // search.
    if (EndsWith(family, " SC") && family.find("Mono") == std::string::npos) {
      chosen = family;
      break;
    }
  }
  FcFontSetDestroy(set);
  return WideFromNative(chosen);
}
