/*
 * Starts and stops a page's screencast and paints its frames, either into the page's own window or
 * through the client's render handler.
 */
#include "platform/cef/page_frames.h"

#include <string>
#include <utility>

#include "platform/cef/base64_text.h"
#include "platform/cef/browser_window.h"
#include "platform/cef/client_handler.h"
#include "platform/cef/engine.h"
#include "platform/gdiplus/png_decoder.h"

namespace cef_engine {

void StartFrames(CefRefPtr<CefBrowser> browser) {
  Json::Value params(Json::objectValue);
  params["format"] = "png";
  Engine::Get().Send("Page.startScreencast", params, browser->session_id());
}

void StopFrames(CefRefPtr<CefBrowser> browser) {
  Engine::Get().Send("Page.stopScreencast", Json::Value(Json::objectValue), browser->session_id());
}

void OnScreencastFrame(CefRefPtr<CefBrowser> browser, const Json::Value& params) {
  // This "sessionId" is the number that the acknowledgement must repeat, not the DevTools session
  // that the commands are sent to.
  const Json::Value& frame_id = params["sessionId"];
  // Acknowledged ahead of every early return below, so a frame that cannot be decoded or shown
  // does not hold up the ones after it.
  if (frame_id.isInt()) {
    Json::Value ack(Json::objectValue);
    ack["sessionId"] = frame_id.asInt();
    Engine::Get().Send("Page.screencastFrameAck", ack, browser->session_id());
  }
  CefRefPtr<CefRenderHandler> render = HandlerOf(browser, &CefClient::GetRenderHandler);
  std::shared_ptr<BrowserWindow> window = browser->window();
  const Json::Value& data = params["data"];
  std::string png;
  if ((!render && !window) || !data.isString() || !DecodeBase64(data.asString(), png))
    return;
  image_decoding::DecodeResult decoded =
      image_decoding::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  if (!decoded.ok() || decoded.image.frames.empty())
    return;
  int width = static_cast<int>(decoded.image.width);
  int height = static_cast<int>(decoded.image.height);
  // A windowed page paints its own window.
  if (window) {
    window->ShowFrame(std::move(decoded.image.frames[0]), width, height);
    return;
  }
  // Each frame is a complete picture, so the whole area is dirty; its size is that of the decoded
  // image. The pixels belong to the local result and are gone when this function returns, so a
  // handler must copy what it needs later.
  RectList dirty = {CefRect(0, 0, width, height)};
  render->OnPaint(browser, PET_VIEW, dirty, decoded.image.frames[0].data(), width, height);
}

}  // namespace cef_engine
