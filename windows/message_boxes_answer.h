#pragma once

// How every box hands over its answer: in a task posted to the UI thread, never from inside the
// handler that closes the box. Without a UI thread to take the task the answer is given at once,
// so that nobody waits for it. Any thread.

#include <functional>

namespace launcher_windows {

void PostBoxAnswer(std::function<void(int)> callback, int answer);

}  // namespace launcher_windows
