#!/usr/bin/python3
# A screen saver on a private session bus for desktop tests: answers org.freedesktop.ScreenSaver
# GetActive from the file named on the command line ("locked" means active), so a test can lock
# and unlock the "screen" the app watches. Prints "ready" once its name is owned.
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

STATE_FILE = sys.argv[1]


class ScreenSaver(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ScreenSaver", out_signature="b")
    def GetActive(self):
        with open(STATE_FILE, encoding="utf-8") as state:
            return state.read().strip() == "locked"


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.ScreenSaver", bus)
ScreenSaver(bus, "/org/freedesktop/ScreenSaver")
print("ready", flush=True)
GLib.MainLoop().run()
