/*
 * Connects a page's script with the host's process messages, in both directions. The script sends
 * a name and an argument array as JSON text through the binding, and MessageFromBridgePayload
 * turns that into a CefProcessMessage. The other way, BridgeDeliveryExpression writes a message as
 * a script expression that calls the receiver the script installed. Callback ids tie the two
 * together: the page keeps its callback under an id, and the answer must bring the same id back.
 * Arguments are matched by position, so their order and number have to agree on both sides.
 */
#include "platform/cef/bridge_script.h"

#include "platform/cef/devtools_json.h"

namespace cef_engine {

namespace {

// The binding is taken out of the page's reach at once; the page only sees the two members.
constexpr const char kScript[] = R"JS((() => {
  const binding = globalThis.__tovCefSend;
  if (typeof binding !== 'function' || globalThis.TovCefWebInstance) return;
  delete globalThis.__tovCefSend;
  const send = (name, args) => binding(JSON.stringify({name, args}));
  const pending = new Map();
  const functions = new Map();
  // Each document counts its calls from its own random start, so that an answer meant for a
  // document that is gone, or for another frame, finds no callback here.
  let nextId = Math.floor(Math.random() * 0x40000000);
  let lastEditable = false;
  const instance = {};
  instance.call = (functionName, params, callback) => {
    let text = '{}';
    if (typeof params === 'function') {
      callback = params;
    } else {
      text = JSON.stringify(params);
      if (typeof callback !== 'function') throw new Error('Invalid arguments.');
    }
    if (typeof functionName !== 'string' || typeof text !== 'string')
      throw new Error('Invalid arguments.');
    if (pending.has(nextId)) throw new Error('Failed to call function ' + functionName + '.');
    pending.set(nextId, callback);
    send('CallCppFunction', [functionName, text, nextId]);
    nextId = (nextId + 1) & 0x7fffffff;
  };
  instance.register = (functionName, callback) => {
    if (typeof functionName !== 'string' || typeof callback !== 'function')
      throw new Error('Invalid arguments.');
    if (functions.has(functionName)) throw new Error('Failed to register function.');
    functions.set(functionName, callback);
    return true;
  };
  globalThis.TovCefWebInstance = instance;
  // Messages reach the main frame only; an answer for a call made by a frame inside it is passed
  // on to the frames this document can reach.
  const passToFrames = (message) => {
    for (let i = 0; i < window.frames.length; ++i) {
      let receive;
      try {
        receive = window.frames[i].__tovCefReceive;
      } catch (error) {
        continue;
      }
      if (typeof receive === 'function') receive(message);
    }
  };
  Object.defineProperty(globalThis, '__tovCefReceive', {value: (message) => {
    const args = message.args;
    if (message.name === 'ExecuteJsCallback') {
      const callback = pending.get(args[0]);
      if (!callback) return passToFrames(message);
      pending.delete(args[0]);
      callback(args[1], JSON.parse(args[2]));
    } else if (message.name === 'CallJsFunction') {
      const fn = functions.get(args[0]);
      if (!fn) return;
      const result = fn(JSON.parse(args[1]));
      if (result === null || typeof result !== 'object') return;
      const text = JSON.stringify(result);
      if (typeof text === 'string') send('ExecuteCppCallback', [text, args[2]]);
    }
  }});
  const isEditable = (node) => !!node && (node.isContentEditable ||
      (node.tagName === 'INPUT' && !['button', 'submit', 'reset', 'checkbox', 'radio', 'image',
          'file', 'hidden', 'range', 'color'].includes(node.type)) || node.tagName === 'TEXTAREA');
  const noteFocus = () => {
    const editable = isEditable(document.activeElement);
    if (editable === lastEditable) return;
    lastEditable = editable;
    send('FocusedNodeChanged', [editable]);
  };
  // The page draws no cursor of its own: the launcher shows the one the pointed element asks for.
  let lastCursor = 'default';
  const noteCursor = (event) => {
    const node = event.target instanceof Element ? event.target : null;
    let cursor = node ? getComputedStyle(node).cursor : 'default';
    if (cursor === 'auto')
      cursor = node && node.closest('a[href]') ? 'pointer' : isEditable(node) ? 'text' : 'default';
    if (cursor === lastCursor) return;
    lastCursor = cursor;
    send('CursorChanged', [cursor]);
  };
  document.addEventListener('mousemove', noteCursor, true);
  document.addEventListener('focusin', noteFocus, true);
  document.addEventListener('focusout', () => setTimeout(noteFocus, 0), true);
})();)JS";

// Covers the types the bridge script sends: booleans, integers and strings. Null, nested arrays
// and objects, 1.5 or 2147483648 give false, and the caller then refuses the whole message.
bool SetArgument(CefListValue& list, size_t index, const Json::Value& value) {
  if (value.isBool())
    return list.SetBool(index, value.asBool());
  // The script masks its call ids with 0x7fffffff, so they fit a signed 32-bit int and pass here;
  // after the highest id the count goes on at 0.
  if (value.isInt())
    return list.SetInt(index, value.asInt());
  if (value.isString())
    return list.SetString(index, CefString(value.asString()));
  return false;
}

Json::Value ArgumentJson(const CefListValue& list, size_t index) {
  switch (list.GetType(index)) {
    case VTYPE_BOOL:
      return Json::Value(list.GetBool(index));
    case VTYPE_INT:
      return Json::Value(list.GetInt(index));
    case VTYPE_STRING:
      return Json::Value(list.GetString(index).ToString());
    // Another type becomes null instead of being left out, so the arguments after it keep their
    // positions: a text, a double and 7 arrive as the text, null and 7. The page's receiver reads
    // args by index and depends on this.
    default:
      return Json::Value();
  }
}

}  // namespace

// The string is built on the first call and lives until the program ends, so the reference may be
// kept. The script must run where the binding exists; without it, or when TovCefWebInstance is
// already there, it returns at once, so a second run in the same document changes nothing.
const std::string& BridgeScript() {
  static const std::string script(kScript);
  return script;
}

// Expects text such as {"name":"FocusedNodeChanged","args":[true]}, which gives a message of that
// name with one boolean argument.
bool MessageFromBridgePayload(const std::string& payload, CefRefPtr<CefProcessMessage>& message) {
  Json::Value parsed;
  if (!ParseDevToolsJson(payload, parsed))
    return false;
  const Json::Value& name = parsed["name"];
  const Json::Value& args = parsed["args"];
  // A missing member reads as null and fails these type tests. The count is limited before the
  // message is created, so an overlong array costs no conversion.
  if (!name.isString() || !args.isArray() || args.size() > kMaxBridgeArguments)
    return false;
  CefRefPtr<CefProcessMessage> made = CefProcessMessage::Create(CefString(name.asString()));
  CefRefPtr<CefListValue> list = made->GetArgumentList();
  for (Json::ArrayIndex i = 0; i < args.size(); ++i) {
    if (!SetArgument(*list, i, args[i]))
      return false;
  }
  // Handed over only when all arguments have been converted; on a false return the caller's
  // message is still what it was.
  message = made;
  return true;
}

// Some arguments are JSON text themselves, such as the third of ExecuteJsCallback and the second
// of CallJsFunction. They stay plain strings here and are escaped once more by the writer; the
// page's receiver undoes the inner layer with JSON.parse.
std::string BridgeDeliveryExpression(CefRefPtr<CefProcessMessage> message) {
  Json::Value text(Json::objectValue);
  text["name"] = message->GetName().ToString();
  text["args"] = Json::Value(Json::arrayValue);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  // The array is created before this loop, so a message without arguments still delivers an empty
  // args array instead of null, and the receiver can index it.
  for (size_t i = 0; i < list->GetSize(); ++i)
    text["args"].append(ArgumentJson(*list, i));
  // JSON text is a valid script expression; the page's receiver may be missing on pages that
  // never ran the bridge.
  return "globalThis.__tovCefReceive && globalThis.__tovCefReceive(" + WriteDevToolsJson(text) +
         ")";
}

}  // namespace cef_engine
