#!/usr/bin/python3
"""A screen reader's view of VANTREL, through the AT-SPI2 client library.

  tree               every object of the application "vantrel", one JSON line
                     each: its path of "role:name" from the application down,
                     states, extents on the screen and in its window,
                     actions and key binding
  apps               the names of the applications the registry knows
  act ROLE NAME      runs the first action of the first object with that role
                     and name; prints its answer
  listen             prints "ready", then one JSON line per focus and window
                     event of the application, until ended
  malformed          sends the application calls a client should not send;
                     one line per call with the error it got
  flood N            N GetAll calls on the main window at once; prints how
                     many were answered
  actions N ROLE NAME  N DoAction calls at once on that object; prints how
                     many it accepted
  hit ROLE NAME X Y COORDS  Contains and GetAccessibleAtPoint there
  relations ROLE NAME  that object's relations, description and selected children
  locale             the application's locale, for each category
  text ROLE NAME     that object's Text: its words and lines as a review walks
                     them, each character's box and the offset found there
  focused            the focused object as "tree" prints it, with "at_centre":
                     what the main window answers for the point at its centre
  keytime N LISTEN   N presses of F10, each timed to VANTREL's focus moving, with
                     a keystroke listener of its own registered (LISTEN 1) or not
  keys MODE [KEY...] a keystroke listener that prints each key (and each
                     focus change) as JSON and consumes the KEYs named (MODE
                     "answer"), or never answers (MODE "stall")
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "vantrel":
            return app
    return None


def label(obj):
    return f"{obj.getRoleName()}:{obj.name}"


def describe(obj, path):
    states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
    entry = {"path": path, "role": obj.getRoleName(), "name": obj.name, "states": states}
    try:
        component = obj.queryComponent()
        e = component.getExtents(pyatspi.DESKTOP_COORDS)
        entry["extents"] = [e.x, e.y, e.width, e.height]
        e = component.getExtents(pyatspi.WINDOW_COORDS)
        entry["window_extents"] = [e.x, e.y, e.width, e.height]
    except NotImplementedError:
        pass
    try:
        action = obj.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
        entry["key"] = action.getKeyBinding(0) if action.nActions else ""
    except NotImplementedError:
        entry["actions"] = []
    return entry


def tree():
    app = application()
    if app is None:
        return 1
    pending = [(app, [label(app)])]
    while pending:
        obj, path = pending.pop(0)
        print(json.dumps(describe(obj, path)), flush=True)
        for child in obj:
            if child is not None:
                pending.append((child, path + [label(child)]))
    return 0


def find(obj, role, name):
    if obj.getRoleName() == role and obj.name == name:
        return obj
    for child in obj:
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def act(role, name):
    app = application()
    target = find(app, role, name) if app else None
    if target is None:
        print("not found", flush=True)
        return 1
    print(json.dumps(target.queryAction().doAction(0)), flush=True)
    return 0


def listen():
    def on_event(event):
        source = event.source
        try:
            if source.getApplication().name != "vantrel":
                return
            entry = {"type": event.type, "role": source.getRoleName(), "name": source.name,
                     "detail1": event.detail1}
            if event.type.startswith("window:"):
                entry["data"] = event.any_data
        except GLib.Error:
            return
        print(json.dumps(entry), flush=True)

    for kind in ("object:state-changed:focused", "object:state-changed:enabled", "object:state-changed:showing",
                 "object:property-change:accessible-name", "window:create", "window:destroy", "window:activate",
                 "window:deactivate", "object:children-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    # A call that is never answered from a cache: once it is answered, the
    # bus has also taken the match rules sent before it on this connection.
    app = application()
    if app is not None and app.childCount > 0:
        app.getChildAtIndex(0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    GLib.timeout_add(100, lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    return 0


def accessibility_bus():
    """A connection of its own to the accessibility bus, and a call helper."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                              GLib.VariantType("(s)"), 0, 5000, None)
    return Gio.DBusConnection.new_for_address_sync(
        reply.unpack()[0],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


ROOT = "/org/a11y/atspi/accessible/root"
ACCESSIBLE = "org.a11y.atspi.Accessible"


def caller(bus):
    def call(name, path, interface, member, args=None):
        return bus.call_sync(name, path, interface, member, args, None, 0, 5000, None).unpack()
    return call


def our_bus_name(call):
    """VANTREL's unique name on the accessibility bus, or None."""
    for name, path in call("org.a11y.atspi.Registry", ROOT, ACCESSIBLE, "GetChildren")[0]:
        got = call(name, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name")))
        if got[0] == "vantrel":
            return name
    return None


def find_path(call, ours, role, name):
    """The path of the first object with that role name and name, breadth first."""
    pending = [ROOT]
    while pending:
        path = pending.pop(0)
        got_name = call(ours, path, "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", (ACCESSIBLE, "Name")))[0]
        if call(ours, path, ACCESSIBLE, "GetRoleName")[0] == role and got_name == name:
            return path
        pending.extend(p for _, p in call(ours, path, ACCESSIBLE, "GetChildren")[0])
    return None


def open_object(role, name):
    """A connection to the accessibility bus, its call helper, VANTREL's name on it and
    the path of its object with that role and name; None (said) when there is none."""
    bus = accessibility_bus()
    call = caller(bus)
    ours = our_bus_name(call)
    path = find_path(call, ours, role, name) if ours else None
    if path is None:
        print("not found", flush=True)
        return None
    return bus, call, ours, path


def burst(bus, ours, path, interface, member, args, count):
    """Sends `count` calls at once, without waiting between them; their answers once all came."""
    loop = GLib.MainLoop()
    answers = []

    def done(connection, result):
        try:
            answers.append(connection.call_finish(result).unpack())
        except GLib.Error as e:
            answers.append(Gio.DBusError.get_remote_error(e) or e.message)
        if len(answers) == count:
            loop.quit()

    for _ in range(count):
        bus.call(ours, path, interface, member, args, None, 0, 60000, None, done)
    loop.run()
    return answers


def malformed():
    """Calls with the wrong arguments, on objects that do not exist, for
    children and actions past the end; each must get an error, not hang."""
    bus = accessibility_bus()
    call = caller(bus)
    root = ROOT
    accessible = ACCESSIBLE
    ours = our_bus_name(call)
    if ours is None:
        return 1
    # The first object with an action, breadth first.
    pending, with_action = [root], None
    while pending and with_action is None:
        path = pending.pop(0)
        if "org.a11y.atspi.Action" in call(ours, path, accessible, "GetInterfaces")[0]:
            with_action = path
        pending.extend(p for _, p in call(ours, path, accessible, "GetChildren")[0])
    calls = [
        (root, accessible, "GetChildAtIndex", GLib.Variant("(s)", ("zero",))),
        (root, accessible, "GetChildAtIndex", GLib.Variant("(i)", (1000,))),
        (root, accessible, "GetChildAtIndex", GLib.Variant("(i)", (-1,))),
        ("/org/a11y/atspi/accessible/99999999", accessible, "GetRole", None),
        ("/org/a11y/atspi/accessible/01", accessible, "GetRole", None),
        (root, accessible, "NoSuchMethod", None),
        (with_action, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (99,))),
        (with_action, "org.a11y.atspi.Component", "GetExtents", GLib.Variant("(u)", (77,))),
        (with_action, "org.a11y.atspi.Component", "Contains", GLib.Variant("(iiu)", (1, 1, 77))),
        (with_action, "org.a11y.atspi.Component", "GetAccessibleAtPoint", GLib.Variant("(iiu)", (1, 1, 77))),
        (with_action, "org.a11y.atspi.Component", "Contains", GLib.Variant("(ii)", (1, 1))),
    ]
    for path, interface, member, args in calls:
        try:
            call(ours, path, interface, member, args)
            print(f"{member}: answered", flush=True)
        except GLib.Error as e:
            print(f"{member}: {Gio.DBusError.get_remote_error(e) or e.message}", flush=True)
    # Still answering properly afterwards.
    print("after: " + str(call(ours, root, accessible, "GetRole")[0]), flush=True)
    return 0


def flood(count):
    """`count` GetAll calls on the main window at once; prints how many were answered."""
    bus = accessibility_bus()
    call = caller(bus)
    ours = our_bus_name(call)
    frame = call(ours, ROOT, ACCESSIBLE, "GetChildren")[0][0][1] if ours else None
    if frame is None:
        return 1
    answers = burst(bus, ours, frame, "org.freedesktop.DBus.Properties", "GetAll",
                    GLib.Variant("(s)", (ACCESSIBLE,)), int(count))
    print(json.dumps(sum(1 for a in answers if isinstance(a, tuple))), flush=True)
    return 0


def actions(count, role, name):
    """`count` DoAction(0) calls at once on the object with that role and name; prints how many said true."""
    found = open_object(role, name)
    if found is None:
        return 1
    bus, call, ours, path = found
    answers = burst(bus, ours, path, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)), int(count))
    print(json.dumps(sum(1 for a in answers if a == (True,))), flush=True)
    return 0


def hit(role, name, x, y, coords):
    """Contains and GetAccessibleAtPoint on that object at a point; prints both answers as JSON."""
    found = open_object(role, name)
    if found is None:
        return 1
    bus, call, ours, path = found
    point = GLib.Variant("(iiu)", (int(x), int(y), int(coords)))
    contains = call(ours, path, "org.a11y.atspi.Component", "Contains", point)[0]
    at = call(ours, path, "org.a11y.atspi.Component", "GetAccessibleAtPoint", point)[0][1]
    found = None
    if at != "/org/a11y/atspi/null":
        found = call(ours, at, ACCESSIBLE, "GetRoleName")[0] + ":" + call(
            ours, at, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name")))[0]
    print(json.dumps({"contains": contains, "at": found}), flush=True)
    return 0


def keys(mode, *consume):
    """A keystroke listener as a screen reader registers one: prints "ready", then one JSON
    line per key event VANTREL sends, and per object of VANTREL's that gets the focus
    ({"focus": "role:name"}); consumes the keys named in `consume` (by their event string).
    With mode "stall" it never answers: the first key holds it for good."""
    import time

    def on_key(event):
        print(json.dumps({"type": "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release",
                          "id": event.id, "hw_code": event.hw_code, "modifiers": event.modifiers,
                          "string": event.event_string, "is_text": bool(event.is_text)}), flush=True)
        if mode == "stall":
            time.sleep(600)
        return event.event_string in consume

    def on_focus(event):
        try:
            if event.detail1 and event.source.getApplication().name == "vantrel":
                print(json.dumps({"focus": label(event.source)}), flush=True)
        except GLib.Error:
            pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerKeystrokeListener(on_key, mask=list(range(256)),
                                               kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                               synchronous=True, preemptive=True)
    GLib.timeout_add(200, lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    return 0


def focused():
    """The object that has the focus (path, states, extents on the screen), and what
    the main window answers for the point at its centre; one JSON line."""
    app = application()
    if app is None:
        return 1
    pending = [(app, [label(app)])]
    frame = None
    while pending:
        obj, path = pending.pop(0)
        if len(path) == 2 and frame is None and obj.getRoleName() == "frame":
            frame = obj
        if obj.getState().contains(pyatspi.STATE_FOCUSED):
            entry = describe(obj, path)
            e = entry["extents"]
            at = frame.queryComponent().getAccessibleAtPoint(e[0] + e[2] // 2, e[1] + e[3] // 2,
                                                             pyatspi.DESKTOP_COORDS) if frame else None
            entry["at_centre"] = label(at) if at is not None else None
            print(json.dumps(entry), flush=True)
            return 0
        for child in obj:
            if child is not None:
                pending.append((child, path + [label(child)]))
    print("null", flush=True)
    return 0


def text(role, name):
    """The Text of the object with that role and name: its characters, words and lines
    as a reader's review walks them, and each character's place; one JSON line."""
    app = application()
    target = find(app, role, name) if app else None
    if target is None:
        print("not found", flush=True)
        return 1
    t = target.queryText()
    count = t.characterCount
    out = {"count": count, "text": t.getText(0, -1), "caret": t.caretOffset, "words": [], "lines": [],
           "boxes": [], "at_box_centres": []}
    for boundary, key in ((pyatspi.TEXT_BOUNDARY_WORD_START, "words"), (pyatspi.TEXT_BOUNDARY_LINE_START, "lines")):
        offset = 0
        while offset < count:
            piece, start, end = t.getTextAtOffset(offset, boundary)
            out[key].append(piece)
            if end <= offset:
                break
            offset = end
    for i in range(count):
        e = t.getCharacterExtents(i, pyatspi.DESKTOP_COORDS)
        out["boxes"].append([e[0], e[1], e[2], e[3]])
        out["at_box_centres"].append(
            t.getOffsetAtPoint(e[0] + e[2] // 2, e[1] + e[3] // 2, pyatspi.DESKTOP_COORDS) if e[2] > 0 else -1)
    e = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    out["extents"] = [e.x, e.y, e.width, e.height]
    print(json.dumps(out), flush=True)
    return 0


def relations(role, name):
    """The relations, description and selection of the object with that role and name;
    one JSON line."""
    app = application()
    target = find(app, role, name) if app else None
    if target is None:
        print("not found", flush=True)
        return 1
    out = {"description": target.description, "relations": {}}
    for relation in target.getRelationSet():
        kind = pyatspi.relationToString(relation.getRelationType()).lower()
        out["relations"][kind] = [label(relation.getTarget(i)) for i in range(relation.getNTargets())]
    try:
        selection = target.querySelection()
        out["selected"] = [label(selection.getSelectedChild(i)) for i in range(selection.nSelectedChildren)]
    except NotImplementedError:
        pass
    print(json.dumps(out), flush=True)
    return 0


def locale():
    """The application's locale, as its Accessible tells it and as GetLocale tells each category."""
    bus = accessibility_bus()
    call = caller(bus)
    ours = our_bus_name(call)
    if ours is None:
        return 1
    got = call(ours, ROOT, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Locale")))
    out = {"accessible": got[0], "categories": [
        call(ours, ROOT, "org.a11y.atspi.Application", "GetLocale", GLib.Variant("(u)", (c,)))[0] for c in range(6)]}
    print(json.dumps(out), flush=True)
    return 0


def keytime(count, listen):
    """Presses F10 `count` times (XTest, through the registry) and times each press to
    VANTREL's focus moving (the menu bar entered or left), with this process's keystroke
    listener registered (listen "1") or not; prints the milliseconds, one JSON list."""
    import time
    loop = GLib.MainLoop()
    times, state = [], {"sent": 0.0}

    def on_focus(event):
        try:
            if not event.detail1 or event.source.getApplication().name != "vantrel":
                return
        except GLib.Error:
            return
        if state["sent"]:
            times.append((time.monotonic() - state["sent"]) * 1000.0)
            state["sent"] = 0.0
            GLib.timeout_add(20, press) if len(times) < int(count) else loop.quit()

    def press():
        state["sent"] = time.monotonic()
        pyatspi.Registry.generateKeyboardEvent(76, None, pyatspi.KEY_PRESSRELEASE)  # F10
        return False

    def on_key(event):
        return False  # heard, never consumed

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    if listen == "1":
        pyatspi.Registry.registerKeystrokeListener(on_key, mask=list(range(256)),
                                                   kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                                   synchronous=True, preemptive=True)
    GLib.timeout_add(500, press)
    GLib.timeout_add(120000, loop.quit)
    loop.run()
    print(json.dumps(times), flush=True)
    return 0


def main(argv):
    commands = {"tree": tree, "apps": lambda: print(json.dumps(
        [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]), flush=True) or 0,
        "listen": listen, "malformed": malformed, "focused": focused, "locale": locale}
    if len(argv) == 4 and argv[1] == "act":
        return act(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "relations":
        return relations(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "text":
        return text(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "keytime":
        return keytime(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "flood":
        return flood(argv[2])
    if len(argv) == 5 and argv[1] == "actions":
        return actions(argv[2], argv[3], argv[4])
    if len(argv) == 7 and argv[1] == "hit":
        return hit(*argv[2:])
    if len(argv) >= 3 and argv[1] == "keys":
        return keys(argv[2], *argv[3:])
    if len(argv) == 2 and argv[1] in commands:
        return commands[argv[1]]()
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
