#include "windows/message_boxes.h"

namespace launcher_windows {

void StartMessageBoxes() {}

void StopMessageBoxes() {}

}  // namespace launcher_windows
