#!/usr/bin/env python3
"""Reads and drives the player through AT-SPI, as a screen reader does.

  tree                 every exposed node: depth, role, name, description, [value], states
  press NAME           the Press action of the button named NAME
  set NAME VALUE       sets the value of the slider named NAME
  value NAME           "current minimum maximum step" of the slider named NAME
  focused              role and name of the focused node
  events SECONDS       the name and value changes announced over that time: "kind|role|name" lines
"""
import sys

import pyatspi


def player():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name in ("ksr", "ksr3.1", "KSR3.1"):
            return app
    names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)]
    sys.exit("no player on the accessibility bus: %r" % names)


def walk(node, depth=0):
    yield depth, node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(name, role=None):
    for _, node in walk(player()):
        if node.name == name and (role is None or node.getRoleName() == role):
            return node
    sys.exit("nothing named %r" % name)


def value_of(node):
    v = node.queryValue()
    return "%g %g %g %g" % (v.currentValue, v.minimumValue, v.maximumValue, v.minimumIncrement)


def main(argv):
    cmd = argv[1]
    if cmd == "tree":
        for depth, node in walk(player()):
            states = node.getState()
            extra = ""
            try:
                extra = " [%s]" % value_of(node)
            except NotImplementedError:
                pass
            flags = ",".join(s for s, st in (("showing", pyatspi.STATE_SHOWING), ("visible", pyatspi.STATE_VISIBLE),
                                              ("focused", pyatspi.STATE_FOCUSED)) if states.contains(st))
            print("%d|%s|%s|%s|%s|%s" % (depth, node.getRoleName(), node.name, node.description, extra.strip(), flags))
    elif cmd == "press":
        node = find(argv[2], "push button")
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))
    elif cmd == "set":
        find(argv[2], "slider").queryValue().currentValue = float(argv[3])
    elif cmd == "value":
        print(value_of(find(argv[2], "slider")))
    elif cmd == "focused":
        for _, node in walk(player()):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                print("%s|%s" % (node.getRoleName(), node.name), flush=True)
    elif cmd == "events":
        from gi.repository import GLib

        def heard(event):
            kind = "value" if event.type.endswith("accessible-value") else "name"
            print("%s|%s|%s" % (kind, event.source.getRoleName(), event.source.name), flush=True)

        pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name",
                                               "object:property-change:accessible-value")
        GLib.timeout_add(int(float(argv[2]) * 1000), pyatspi.Registry.stop)
        pyatspi.Registry.start()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
