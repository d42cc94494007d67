#!/usr/bin/env python3
"""Fails on any include that reaches up the layer order.

Usage: check_layers.py REPO_ROOT [ORDER_FILE]

The order file (tools/layers/layers.txt by default) names, for each source
root (engine, client, server), its folders from the lowest level to the
highest, one level a line; folders on one line form one level. A file may
include its own folder and any folder on a lower level, never one on its own
level or above. A folder of a root that the order does not name is an error
too, so a new folder has to be given its place.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The roots themselves: the engine knows nothing of the app or the server,
# and the client and the server share nothing but the engine's generic parts.
FORBIDDEN_ROOTS = {"engine": ("client", "server"), "client": ("server",), "server": ("client",)}


def read_order(path):
    """{root: {folder: level}} from the order file."""
    order, root, level = {}, None, 0
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("[") and line.endswith("]"):
                root, level = line[1:-1].strip(), 0
                order[root] = {}
                continue
            if root is None:
                sys.exit(f"{path}:{number}: a level before any [root]")
            for folder in line.split():
                if folder in order[root]:
                    sys.exit(f"{path}:{number}: {folder} is named twice")
                order[root][folder] = level
            level += 1
    return order


def check(repo, order):
    problems = []
    for root, levels in sorted(order.items()):
        base = os.path.join(repo, root)
        for folder in sorted(os.listdir(base)):
            full = os.path.join(base, folder)
            if not os.path.isdir(full) or folder in levels:
                continue
            if any(n.endswith((".h", ".cpp")) for _, _, fs in os.walk(full) for n in fs):
                problems.append(f"{root}/{folder}: a folder with sources has no place in the order")
        for folder, level in levels.items():
            for directory, _, names in os.walk(os.path.join(base, folder)):
                for name in sorted(names):
                    if not name.endswith((".h", ".cpp")):
                        continue
                    path = os.path.join(directory, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        for number, line in enumerate(f, 1):
                            m = INCLUDE.match(line)
                            if not m:
                                continue
                            parts = m.group(1).split("/")
                            where = f"{os.path.relpath(path, repo)}:{number}"
                            if parts[0] in FORBIDDEN_ROOTS.get(root, ()):
                                problems.append(f"{where}: {root}/ includes {m.group(1)}")
                                continue
                            if parts[0] != root or len(parts) < 3 or parts[1] == folder:
                                continue
                            target = parts[1]
                            if target not in levels:
                                problems.append(f"{where}: includes {m.group(1)}, outside the order")
                            elif levels[target] >= level:
                                how = "on its own level" if levels[target] == level else "above it"
                                problems.append(
                                    f"{where}: {root}/{folder} includes {m.group(1)}, {how}")
    return problems


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repo = sys.argv[1]
    order_file = sys.argv[2] if len(sys.argv) > 2 else os.path.join(repo, "tools", "layers", "layers.txt")
    problems = check(repo, read_order(order_file))
    for p in problems:
        print(p)
    print(f"layers: {len(problems)} upward includes")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
