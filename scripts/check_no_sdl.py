#!/usr/bin/env python3
"""Checks that programs load neither SDL (SDL2, SDL2_mixer, SDL2_ttf) nor
fontconfig: the tools that open no window run on a machine without them.

fontconfig is let through only when the program does not need it itself and
links cairo, which loads it for its own text (the simulator's plot).

Usage: check_no_sdl.py PROGRAM...   (prints each library found, exits 1 if any)
"""
import re
import subprocess
import sys

SDL = re.compile(r"^libSDL2")
FONTCONFIG = re.compile(r"^libfontconfig")


def loaded(program):
    """Every library the dynamic loader would load for the program."""
    out = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    return {line.split()[0] for line in out.splitlines() if ".so" in line}


def needed(program):
    """The libraries the program names itself."""
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                         check=True).stdout
    return set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out))


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = []
    for program in sys.argv[1:]:
        libs = loaded(program)
        own = needed(program)
        through_cairo = any(lib.startswith("libcairo.") for lib in own)
        for lib in sorted(libs):
            if SDL.match(lib):
                found.append((program, lib))
            elif FONTCONFIG.match(lib) and (lib in own or not through_cairo):
                found.append((program, lib))
    for program, lib in found:
        print(f"{program}: loads {lib}")
    if not found:
        print(f"no SDL and no fontconfig of their own in {len(sys.argv) - 1} programs")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
