/*
 * Defines the one process-wide flag, which starts out false.
 */
#include "launcher/update/patch_cancel_flag.h"

std::atomic<bool> PatchCancelFlag{false};
