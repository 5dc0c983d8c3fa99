#!/usr/bin/python3
"""A screen reader's first look at an application over AT-SPI: finds the application named ARGV[1]
among those the registry lists under the desktop (waiting up to --wait SECONDS for it, 10 by
default) and prints each node below it as one JSON line {"role", "name", "states"} (and "text",
"caret" for text entries). With --press NAME it then performs the first action of the first node
so named (as a reader's "click" does).
"""
import json
import sys
import time

import dbus

ACC = "org.a11y.atspi.Accessible"
PROPS = "org.freedesktop.DBus.Properties"
STATES = {1: "active", 4: "checked", 7: "editable", 8: "enabled", 11: "focusable", 12: "focused",
          25: "showing"}
TEXT = "org.a11y.atspi.Text"


def main(argv):
    app_name = argv[1]
    press = argv[argv.index("--press") + 1] if "--press" in argv else None
    patience = float(argv[argv.index("--wait") + 1]) if "--wait" in argv else 10
    deadline = time.time() + patience
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
    bus = dbus.bus.BusConnection(address)

    def obj(ref):
        return bus.get_object(ref[0], ref[1], introspect=False)

    def name_of(o):
        return str(o.Get(ACC, "Name", dbus_interface=PROPS))

    app = None
    while app is None and time.time() < deadline:
        # The registry starts on the first call to it, which may time out on a busy machine.
        try:
            desktop = obj(("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"))
            children = desktop.GetChildren(dbus_interface=ACC)
        except dbus.DBusException:
            time.sleep(0.1)
            continue
        for ref in children:
            try:
                if name_of(obj(ref)) == app_name:
                    app = ref
            except dbus.DBusException:
                pass
        if app is None:
            time.sleep(0.1)
    if app is None:
        print("no application named %s" % app_name, file=sys.stderr)
        return 1

    found = {}

    def walk(ref):
        o = obj(ref)
        lo, hi = o.GetState(dbus_interface=ACC)
        bits = int(lo) | (int(hi) << 32)
        node = {"role": str(o.GetRoleName(dbus_interface=ACC)), "name": name_of(o),
                "states": [s for b, s in STATES.items() if bits & (1 << b)]}
        if TEXT in [str(i) for i in o.GetInterfaces(dbus_interface=ACC)]:
            node["text"] = str(o.GetText(0, -1, dbus_interface=TEXT))
            node["caret"] = int(o.Get(TEXT, "CaretOffset", dbus_interface=PROPS))
        print(json.dumps(node))
        found.setdefault(node["name"], ref)
        for child in o.GetChildren(dbus_interface=ACC):
            walk(child)

    walk(app)
    if press:
        if press not in found:
            print("nothing named %s" % press, file=sys.stderr)
            return 1
        ok = obj(found[press]).DoAction(0, dbus_interface="org.a11y.atspi.Action")
        print(json.dumps({"pressed": press, "ok": bool(ok)}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
