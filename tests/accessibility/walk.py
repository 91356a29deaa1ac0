#!/usr/bin/python3
"""Reads one program's windows over the accessibility bus, as a screen reader does,
and lists every control a screen reader user could not tell apart: a control that
takes the focus with no name, two controls of one window with the same name, and
a list named by one of its own entries instead of by what it is for.

Usage: walk.py PID   (exit 0: all named; 1: problems, one a line; 2: nothing to walk)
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
    return problems


def main():
    pid = int(sys.argv[1])
    apps = [app for app in children(pyatspi.Registry.getDesktop(0)) if app.get_process_id() == pid]
    windows = [window for app in apps for window in children(app) if showing(window)]
    if not windows:
        print("no window of process %d on the accessibility bus" % pid)
        return 2
    problems = []
    for window in windows:
        print("walked: %s (%d controls)" % (window.name, len(controls(window))))
        problems.extend(problems_of(window))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
