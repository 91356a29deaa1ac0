#!/usr/bin/env python3
"""Fails on an #include "..." that the including target does not link.

Reads the map that cmake/IncludeLayers.cmake writes (target|kind|links|interface
links|sources) and every source the map names under the project folder. A
header belongs to the targets that list it; a file may include its own target's
headers and those of the targets it links, directly or through their public
links. A header under src/ that no target lists is an error too, since nothing
would then say which layer it is in.

Usage: check-includes.py MAP PROJECT_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:.*>$")


def read_map(path, root):
    targets = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line:
                continue
            name, kind, links, interface, sources = line.split("|")
            split = lambda text: [item for item in text.split(";") if item]
            targets[name] = {
                "kind": kind,
                "links": split(links),
                "interface": split(interface),
                "sources": [os.path.normpath(os.path.join(root, s)) for s in split(sources)],
            }
    return targets


def public_links(targets, name):
    # What a target passes on to those who link it: its public links, and theirs.
    seen, todo = set(), [name]
    while todo:
        for link in targets.get(todo.pop(), {}).get("interface", []):
            if link in targets and not LINK_ONLY.match(link) and link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def reachable(targets, name):
    target = targets[name]
    direct = target["interface"] if target["kind"] == "INTERFACE_LIBRARY" else target["links"]
    allowed = {name}
    for link in direct:
        if link in targets:
            allowed.add(link)
            allowed |= public_links(targets, link)
    return allowed


def main(map_path, root):
    root = os.path.realpath(root)
    targets = read_map(map_path, root)
    owners = {}
    for name, target in targets.items():
        for source in target["sources"]:
            owners.setdefault(source, set()).add(name)
    in_tree = lambda path: path.startswith(root + os.sep)
    listed = {path for path in owners if in_tree(path)}

    def resolve(includer, text):
        for base in (os.path.dirname(includer), os.path.join(root, "src"), os.path.join(root, "tests")):
            candidate = os.path.normpath(os.path.join(base, text))
            if candidate in owners or os.path.exists(candidate):
                return candidate
        generated = [path for path in owners if path.endswith(os.sep + text)]
        return generated[0] if generated else None

    faults = []
    for path in sorted(os.path.join(d, f) for d, _, fs in os.walk(os.path.join(root, "src")) for f in fs):
        if path.endswith((".cpp", ".h")) and path not in listed:
            faults.append(f"{os.path.relpath(path, root)} belongs to no target")
    for name in sorted(targets):
        allowed = reachable(targets, name)
        for source in targets[name]["sources"]:
            if not in_tree(source) or not source.endswith((".cpp", ".h")) or not os.path.exists(source):
                continue
            with open(source, encoding="utf-8", errors="replace") as file:
                included = INCLUDE.findall(file.read())
            for text in included:
                header = resolve(source, text)
                if header is None:
                    continue  # made by the build (moc), not a layer's
                header_owners = owners.get(header)
                if not header_owners:
                    if header.startswith(os.path.join(root, "src") + os.sep):
                        faults.append(f"{os.path.relpath(source, root)} ({name}) includes {text}, which belongs to no target")
                    continue
                if not header_owners & allowed:
                    faults.append(f"{os.path.relpath(source, root)} ({name}) includes {text} of "
                                  f"{', '.join(sorted(header_owners))}, which it does not link")
    for fault in sorted(set(faults)):
        print(fault)
    if faults:
        print(f"{len(set(faults))} include(s) across the layers")
        return 1
    print(f"every include of {len(targets)} targets is of a target they link")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
