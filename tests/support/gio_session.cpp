/*
 * Holds one reference to the session bus connection, released on destruction; when no bus answers,
 * the constructor returns early.
 */
#include <gio/gio.h>

#include "session_bus.h"

namespace tarvano::test {

GioSessionConnection::GioSessionConnection() {
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!connection) return;
  // Otherwise GIO ends the process when the bus closes the connection.
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  connection_ = connection;
}

GioSessionConnection::~GioSessionConnection() {
  if (connection_) g_object_unref(static_cast<GDBusConnection*>(connection_));
}

}  // namespace tarvano::test
