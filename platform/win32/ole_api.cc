/*
 * Accepts OLE set-up and tear-down calls and does nothing for them.
 */
#include "platform/win32/ole_api.h"

HRESULT OleInitialize(void*) {
  return S_OK;
}

void OleUninitialize() {}
