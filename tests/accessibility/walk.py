#!/usr/bin/python3
"""Reads one program's windows over the accessibility bus, as a screen reader does,
and lists every control a screen reader user could not tell apart: a control that
takes the focus with no name, two controls of one window with the same name, a
list named by one of its own entries instead of by what it is for, and a text
whose caret is outside it. Each further argument is something a screen reader
is to read there:
  role:NAME=ROLE          something named NAME is a ROLE ("alert", "spin button")
  text:NAME=TEXT          the control named NAME reads TEXT, its caret within it
  description:NAME=TEXT   something named NAME has the description TEXT
  named:NAME              something on the screen is named NAME (a calendar's day)

Usage: walk.py PID [EXPECTED ...]   (exit 0: all named and read; 1: problems, one a
line; 2: nothing to walk)
"""
import sys

import pyatspi

LISTS = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE,
         pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE}
ENTRIES = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_TREE_ITEM}


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focusable(node):
    return node.getState().contains(pyatspi.STATE_FOCUSABLE)


def children(node):
    return [child for child in node if child is not None]


def entry_names(node, depth=0):
    """The texts of a list's entries (a combo box holds them in a list of its own)."""
    names = set()
    for child in children(node):
        if child.getRole() in ENTRIES and child.name:
            names.add(child.name.strip())
        if depth < 3:
            names |= entry_names(child, depth + 1)
    return names


def controls(node):
    """The focusable controls inside a window that are on the screen; a list's
    entries count as the list."""
    found = []
    for child in children(node):
        if not showing(child):
            continue
        if focusable(child) and child.getRole() not in ENTRIES:
            found.append(child)
        if child.getRole() not in LISTS:
            found.extend(controls(child))
    return found


def text_of(node):
    """The text a screen reader reads from a control, and its caret; None without one."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1), text.caretOffset


def everything(node, depth=0):
    """Every node on the screen, lists' entries among them."""
    found = []
    for child in children(node):
        if showing(child):
            found.append(child)
            if depth < 12:
                found.extend(everything(child, depth + 1))
    return found


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name)


def problems_of(window):
    problems = []
    title = (window.name or "").strip()
    if not title:
        problems.append("a %s has no name" % window.getRoleName())
        title = window.getRoleName()
    by_name = {}
    for control in controls(window):
        name = (control.name or "").strip()
        if not name:
            problems.append("%s: a %s has no name" % (title, control.getRoleName()))
            continue
        by_name.setdefault(name, []).append(control)
        if control.getRole() in LISTS and name in entry_names(control):
            problems.append("%s: %s is named by its entry" % (title, describe(control)))
    for name, same in sorted(by_name.items()):
        if len(same) > 1:
            roles = ", ".join(control.getRoleName() for control in same)
            problems.append("%s: %d controls are named %r (%s)" % (title, len(same), name, roles))
    for control in controls(window):
        read = text_of(control)
        if read and not 0 <= read[1] <= len(read[0]):
            problems.append("%s: %s reads %r with its caret at %d" % (title, describe(control), read[0], read[1]))
    return problems


def unmet(expected, windows):
    """What a screen reader does not read as expected."""
    nodes = list(windows) + [node for window in windows for node in everything(window)]
    kind, _, rest = expected.partition(":")
    name, _, value = rest.partition("=")
    named = [node for node in nodes if (node.name or "").strip() == name]
    if not named:
        return "nothing is named %r" % name
    if kind == "named":
        return None
    if kind == "role":
        found = [node.getRoleName() for node in named]
    elif kind == "description":
        found = [node.description for node in named]
    elif kind == "text":
        found = [text_of(node)[0] for node in named if text_of(node)]
    else:
        return "unknown expectation %r" % expected
    return None if value in found else "%r: %s reads %r, not %r" % (name, kind, found, value)


def main():
    pid = int(sys.argv[1])
    apps = [app for app in children(pyatspi.Registry.getDesktop(0)) if app.get_process_id() == pid]
    windows = [window for app in apps for window in children(app) if showing(window)]
    if not windows:
        print("no window of process %d on the accessibility bus" % pid)
        return 2
    problems = []
    for window in windows:
        print("walked: %s %r (%d controls)" % (window.getRoleName(), window.name, len(controls(window))))
        problems.extend(problems_of(window))
    for expected in sys.argv[2:]:
        problem = unmet(expected, windows)
        if problem:
            problems.append(problem)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
