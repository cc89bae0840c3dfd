#include "windows/message_boxes_answer.h"

#include <memory>

#include "base/thread_registry.h"

namespace launcher_windows {

void PostBoxAnswer(std::function<void(int)> callback, int answer) {
  if (!callback)
    return;
  // Shared, so that a refused post leaves the callback here to be called.
  auto shared = std::make_shared<std::function<void(int)>>(std::move(callback));
  if (ThreadRegistry::PostTask(kThreadUI, [shared, answer] { (*shared)(answer); }))
    return;
  (*shared)(answer);
}

}  // namespace launcher_windows
