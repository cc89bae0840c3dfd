/*
 * Sends notifications by calling the Notify method of the desktop's notification service over
 * D-Bus. The first call looks for the session bus and connects synchronously, so it may block;
 * later calls reuse that connection, or fail at once if there was none. True means only that the
 * call was handed to the connection, not that anything was shown.
 */
#include "platform/win32/desktop_notifications.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "platform/win32/native_path.h"

namespace {

constexpr char kApplicationName[] = "Launcher";

std::string SessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty variable counts as unset.
  if (address && *address)
    return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime)
    return {};
  std::string socket = std::string(runtime) + "/bus";
  struct stat info {};
  // Without a socket at this path there is no bus to try, and the empty result tells SessionBus to
  // skip connecting.
  if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
    return {};
  // The path is quoted as D-Bus addresses quote values.
  gchar* escaped = g_dbus_address_escape_value(socket.c_str());
  std::string result = std::string("unix:path=") + escaped;
  g_free(escaped);
  return result;
}

// Null when there is no bus; tried once per process.
GDBusConnection* SessionBus() {
  static std::once_flag tried;
  static GDBusConnection* connection = nullptr;
  // Threads that arrive during the first attempt wait here until it has ended, so they all see the
  // same connection.
  std::call_once(tried, [] {
    std::string address = SessionBusAddress();
    if (address.empty())
      return;
    // The message bus flag makes the connection register with the bus daemon, which has to happen
    // before calls can be routed to other services.
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GError* error = nullptr;
    connection =
        g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, &error);
    // A failed connect has returned null, which serves as the result; only the error needs
    // freeing.
    if (error)
      g_error_free(error);
  });
  return connection;
}

}  // namespace

bool SendDesktopNotification(const std::wstring& title,
                             const std::wstring& text,
                             bool suppress_sound) {
  GDBusConnection* bus = SessionBus();
  if (!bus)
    return false;
  std::string summary = Utf8FromWide(title);
  std::string body = Utf8FromWide(text);
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (suppress_sound)
    g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  // The arguments ask for a new notification (id 0) with no icon and no actions (null gives an
  // empty array), and -1 leaves the display time to the server. Building the variant uses up the
  // hints, and the call below takes over the floating variant, so nothing is freed here.
  GVariant* parameters = g_variant_new("(susssasa{sv}i)", kApplicationName, 0u, "", summary.c_str(),
                                       body.c_str(), nullptr, &hints, -1);
  // No callback: the call is sent without waiting for an answer.
  g_dbus_connection_call(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "Notify", parameters, nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  return true;
}
