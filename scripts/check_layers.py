#!/usr/bin/env python3
"""Checks that every include in src/ points down the layers (or stays in its
own layer). Lowest first: content; data and platform; files and pack; rules;
media; view; shell. The rules see only the data and the content tables: no
device, no file, no picture. The SDL and headless platforms sit on the
platform's services; nothing else in the platform layer may include them.

Usage: check_layers.py SRC_DIR    (prints each wrong include, exits 1 if any)
"""
import os
import re
import sys

# What each layer may include besides itself.
BELOW = {
    "content": set(),
    "data": {"content"},
    "platform": {"content"},
    "platform-impl": {"platform", "content"},
    "files": {"data", "platform", "content"},
    "pack": {"platform", "content"},
    "rules": {"data", "content"},
    "media": {"data", "pack", "platform", "content"},
    "view": {"media", "rules", "data", "pack", "platform", "content"},
    # The program itself, in shell/, starts the SDL platform.
    "shell": {"view", "media", "rules", "files", "data", "pack", "platform", "platform-impl",
              "content"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """The layer of a path relative to src/, or None when it is no layer."""
    parts = path.split("/")
    top = parts[0]
    if top == "platform":
        return "platform-impl" if len(parts) > 2 else "platform"
    return top if top in BELOW else None


def allowed(source, target):
    return source == target or target in BELOW[source]


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "src"
    wrong = []
    files = 0
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            source = layer_of(rel)
            if source is None:
                continue
            files += 1
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    if included.startswith("."):
                        wrong.append(f"{rel}:{number}: relative include {included}")
                        continue
                    target = layer_of(included)
                    if target is None:
                        wrong.append(f"{rel}:{number}: {included} is in no layer")
                    elif not allowed(source, target):
                        wrong.append(f"{rel}:{number}: {source} includes {target} ({included})")
    for w in wrong:
        print(w)
    print(f"{files} files checked, {len(wrong)} includes against the layers")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
