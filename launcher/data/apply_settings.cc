// LauncherData::ApplySettings: the settings window's edited copy takes effect, change by change.

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/speed_limit_service.h"
#include "launcher/system/run_at_startup.h"

namespace {

// What StoreChanges and ApplySettings found to differ; any decides whether to save at all. The two
// texts stay empty when their setting did not change, and are passed to the tracking that way.
struct SettingChanges {
  bool any = false;
  bool language = false;
  bool game_limit = false;
  bool predownload_limit = false;
  std::string close_text;
  std::string autostart_text;
};

// The cast turns a negative index into a huge one, so one comparison guards both ends: -1 becomes
// 4294967295 and, like 18, yields entry 0, while 17 is the last index used as given.
const char* LanguageCodeAt(int32_t index) {
  return static_cast<uint32_t>(index) > 17 ? kLanguageCodes[0] : kLanguageCodes[index];
}

// Stores the changed fields of edited into current; the start-with-the-system value is left to
// the caller, which must not touch the registry under the lock.
SettingChanges StoreChanges(LauncherSettings& current, const LauncherSettings& edited) {
  SettingChanges changes;
  if (edited.languageType != current.languageType) {
    current.languageType = edited.languageType;
    current.language = LanguageCodeAt(edited.languageType);
    changes.language = changes.any = true;
  }
  if (edited.gamePath != current.gamePath) {
    current.gamePath = edited.gamePath;
    changes.any = true;
  }
  if (edited.closeToHide != current.closeToHide) {
    current.closeToHide = edited.closeToHide;
    changes.close_text = edited.closeToHide ? "1" : "2";
    changes.any = true;
  }
  // The speed and its switch count as one change, so the limit is applied once even when both
  // differ.
  if (edited.downloadSpeed != current.downloadSpeed ||
      edited.downloadLimit != current.downloadLimit) {
    current.downloadSpeed = edited.downloadSpeed;
    current.downloadLimit = edited.downloadLimit;
    changes.game_limit = changes.any = true;
  }
  if (edited.predlcSpeed != current.predlcSpeed || edited.predlcLimit != current.predlcLimit) {
    current.predlcSpeed = edited.predlcSpeed;
    current.predlcLimit = edited.predlcLimit;
    changes.predownload_limit = changes.any = true;
  }
  if (edited.autoUpdate != current.autoUpdate) {
    current.autoUpdate = edited.autoUpdate;
    changes.any = true;
  }
  return changes;
}

// Only the mode travels to the worker, 0 for the game download and 1 for the pre-download; the new
// values are already in the settings by then.
void PostSpeedLimit(int mode) {
  ThreadRegistry::PostTask(kThreadMisc, [mode] { ApplySpeedLimitOnWorker(mode); });
}

}  // namespace

void LauncherData::ApplySettings(const LauncherSettings& edited) {
  DCHECK_CURRENTLY_ON(kThreadUI);
  SettingChanges changes;
  bool autostart_before;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    changes = StoreChanges(settings, edited);
    // StoreChanges leaves this field alone, so it is still the old value.
    autostart_before = settings.automaticStart;
  }
  if (edited.automaticStart != autostart_before) {
    // What is stored is the outcome, not the wish: if EnableRunAtStartup returns false, the
    // setting stays off and "0" is tracked. Turning it off yields false through the comma
    // operator.
    bool now_on = edited.automaticStart ? EnableRunAtStartup() : (DisableRunAtStartup(), false);
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      settings.automaticStart = now_on;
    }
    changes.autostart_text = now_on ? "1" : "0";
    changes.any = true;
  }
  // Nothing is saved, posted or tracked when the edited copy matches the current settings.
  if (!changes.any)
    return;
  SaveSettings();
  if (changes.game_limit)
    PostSpeedLimit(0);
  if (changes.predownload_limit)
    PostSpeedLimit(1);
  if (changes.language)
    language_changed = true;
  // Read afresh under no assumption about edited, since automaticStart may have ended up
  // different. A limit that is switched off is tracked as 0: downloadSpeed 500 with downloadLimit
  // off sends 0.
  LauncherSettings now = GetSettings();
  TrackSettings(changes.autostart_text, changes.close_text,
                now.downloadLimit ? now.downloadSpeed : 0, now.predlcLimit ? now.predlcSpeed : 0);
}
