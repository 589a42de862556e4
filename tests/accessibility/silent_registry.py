#!/usr/bin/python3
"""A desktop whose accessibility registry never answers.

Owns org.a11y.Bus on the session bus (accessibility on, and the address of
an accessibility bus of its own making), and on that bus owns
org.a11y.atspi.Registry, whose Embed is taken and never answered. Prints
"ready" once both names are its own; runs until ended, and its bus ends
with it.
"""
import ctypes
import os
import signal
import subprocess
import sys
import tempfile

from gi.repository import Gio, GLib

STATUS_XML = """
<node>
  <interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>"""

SOCKET_XML = """
<node>
  <interface name="org.a11y.atspi.Socket">
    <method name="Embed"><arg type="(so)" direction="in"/><arg type="(so)" direction="out"/></method>
  </interface>
</node>"""


def die_with_parent():
    # PR_SET_PDEATHSIG: the bus goes when this script goes, however it ends.
    ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)


def main():
    folder = tempfile.mkdtemp(prefix="vwm-silent-")
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                               f"--address=unix:path={folder}/bus"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    address = daemon.stdout.readline().decode().strip()
    loop = GLib.MainLoop()
    held = []  # the unanswered calls

    def on_socket_call(connection, sender, path, interface, method, params, invocation):
        held.append(invocation)

    a11y = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    a11y.register_object("/org/a11y/atspi/accessible/root",
                         Gio.DBusNodeInfo.new_for_xml(SOCKET_XML).interfaces[0], on_socket_call, None, None)

    def on_status_call(connection, sender, path, interface, method, params, invocation):
        invocation.return_value(GLib.Variant("(s)", (address,)))

    def get_property(connection, sender, path, interface, name):
        return GLib.Variant("b", name == "IsEnabled")

    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    info = Gio.DBusNodeInfo.new_for_xml(STATUS_XML)
    session.register_object("/org/a11y/bus", info.interfaces[0], on_status_call, None, None)
    session.register_object("/org/a11y/bus", info.interfaces[1], None, get_property, None)

    owned = []

    def on_owned(*_):
        owned.append(1)
        if len(owned) == 2:
            print("ready", flush=True)

    Gio.bus_own_name_on_connection(a11y, "org.a11y.atspi.Registry", 0, on_owned, None)
    Gio.bus_own_name_on_connection(session, "org.a11y.Bus", 0, on_owned, None)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    try:
        loop.run()
    finally:
        daemon.terminate()
        daemon.wait()
        os.rmdir(folder) if not os.listdir(folder) else None
    return 0


if __name__ == "__main__":
    sys.exit(main())
