/*
 * Creates no engine: it clears *result, if given, and returns E_NOTIMPL.
 */
#include "platform/textserv/text_services.h"

HRESULT CreateTextServices(IUnknown*, ITextHost*, IUnknown** result) {
  if (result)
    *result = nullptr;
  return E_NOTIMPL;
}
