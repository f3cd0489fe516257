#!/usr/bin/env python3
"""Fails on any #include against the direction text <- web <- app <- front ends.

usage: scripts/check_layering.py [ROOT]   (ROOT defaults to the checkout holding this script)

text/ includes nothing of web/ or app/, web/ nothing of app/, the top level of app/ nothing of
its front ends (app/qt/, app/win32/, app/cli/), and no front end another front end. tests/,
bench/ and fuzz/ may include anything. Prints FILE:LINE: INCLUDE for each offence.
"""
import pathlib
import re
import sys

FRONT_ENDS = ("qt", "win32", "cli")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# What each layer may include, besides itself.
ALLOWED = {
    "text": {"text"},
    "web": {"text", "web"},
    "app": {"text", "web", "app"},
}
ALLOWED.update({f"app/{name}": {"text", "web", "app", f"app/{name}"} for name in FRONT_ENDS})


def layer_of(relative):
    """The layer a path of the tree belongs to, or None outside the layered folders."""
    parts = relative.parts
    if not parts or parts[0] not in ("text", "web", "app"):
        return None
    if parts[0] == "app" and len(parts) > 2 and parts[1] in FRONT_ENDS:
        return f"app/{parts[1]}"
    return parts[0]


def resolve(root, including_dir, bracket, name):
    """The tree file an include names (quoted includes look next to the file first), if any."""
    candidates = [] if bracket == "<" else [including_dir / name]
    candidates.append(root / name)
    for candidate in candidates:
        if candidate.is_file():
            try:
                return candidate.resolve().relative_to(root)
            except ValueError:
                return None
    return None


def offences(root):
    root = root.resolve()
    found = []
    for top in ("text", "web", "app"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root)
            own = layer_of(relative)
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path.parent, match.group(1), match.group(2))
                target_layer = layer_of(target) if target else None
                if target_layer and target_layer not in ALLOWED[own]:
                    found.append(
                        f"{relative}:{number}: {line.strip()} ({own} must not include {target_layer})"
                    )
    return found


def main(argv):
    if len(argv) > 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]) if len(argv) == 2 else pathlib.Path(__file__).resolve().parents[1]
    if not all((root / top).is_dir() for top in ("text", "web", "app")):
        print(f"check_layering: {root} holds no text/, web/ and app/", file=sys.stderr)
        return 2
    found = offences(root)
    for offence in found:
        print(offence)
    if found:
        print(f"check_layering: {len(found)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
