/*
 * Keeps a brush's last failure until it is read; later successes do not erase it.
 */
#include "platform/gdiplus/brush.h"

namespace Gdiplus {

Status Brush::GetLastStatus() const {
  Status status = last_status_;
  last_status_ = Ok;
  return status;
}

Status Brush::SetStatus(Status status) const {
  if (status != Ok)
    last_status_ = status;
  return status;
}

}  // namespace Gdiplus
