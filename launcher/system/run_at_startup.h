#pragma once

// The start-with-the-system value "ZORLauncher" under the machine's Run key.

// Writes the launcher's full path when the value does not already hold it. True when the value
// is in place afterwards.
bool EnableRunAtStartup();
// Deletes the value; failures are not reported.
void DisableRunAtStartup();
