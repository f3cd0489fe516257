#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails on any #include against the direction text <- web <- app <- front ends.

usage: scripts/check_layering.py [ROOT]   (ROOT defaults to the checkout holding this script)

text/ includes nothing of web/ or app/, web/ nothing of app/, the top level of app/ nothing of
its front ends (app/qt/, app/win32/, app/cli/), and no front end another front end. Inside web/,
a file includes only its own module and the modules of the steps below it in WEB_ORDER, and
every file of web/ has its place there. tests/, bench/ and fuzz/ may include anything. Prints
FILE:LINE: INCLUDE for each offence.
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

# web/'s modules from the bottom up (a module: a header and its sources, the platform variants
# NAME_posix and NAME_win32 included). A file includes only its own module and those of lower
# steps: modules of one step know nothing of each other, so no cycle can hide inside a step.
WEB_ORDER = [
    # the platform's declarations and the plain helpers
    ["wininet", "percent_encode", "text_set", "url"],
    # the Linux layer on libcurl
    ["curl/header_text", "curl/peer_check", "curl/endpoint", "curl/test_hooks"],
    ["curl/proxy_list", "curl/curl_errors", "curl/curl_global"],
    ["curl/transfer_pool"],
    ["curl/transfer"],
    ["curl/curl_layer"],
    # the platform's entries, bound at run time
    ["dll_binding"],
    ["wininet_entries"],
    # one exchange's parts, then the exchange, then the calls the application makes
    ["request_watchdog", "cookie_merge", "response_header_scan", "default_user_agent",
     "exchange_outcome"],
    ["exchange_run"],
    ["exchange", "web_page_access"],
]
WEB_STEP = {module: step for step, modules in enumerate(WEB_ORDER) for module in modules}
CHECK_NAME = "scripts/check_layering.py"
PLATFORM_VARIANT = re.compile(r"_(posix|win32)$")


def layer_of(relative):
    """The layer a path of the tree belongs to, or None outside the layered folders."""
    parts = relative.parts
    if not parts or parts[0] not in ("text", "web", "app"):
        return None
    if parts[0] == "app" and len(parts) > 2 and parts[1] in FRONT_ENDS:
        return f"app/{parts[1]}"
    return parts[0]


def web_module(relative):
    """The module of a file of web/: its path inside web/ without suffix or platform variant."""
    return PLATFORM_VARIANT.sub("", relative.relative_to("web").with_suffix("").as_posix())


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
            module = web_module(relative) if own == "web" else None
            if module is not None and module not in WEB_STEP:
                found.append(f"{relative}: web/{module} has no step in WEB_ORDER ({CHECK_NAME})")
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path.parent, match.group(1), match.group(2))
                target_layer = layer_of(target) if target else None
                where = f"{relative}:{number}: {line.strip()}"
                if target_layer and target_layer not in ALLOWED[own]:
                    found.append(f"{where} ({own} must not include {target_layer})")
                elif module in WEB_STEP and target_layer == "web":
                    why = upward_in_web(module, web_module(target))
                    if why:
                        found.append(f"{where} ({why})")
    return found


def upward_in_web(module, target):
    """Why module must not include target, or None when the include runs downward."""
    if target == module or target not in WEB_STEP:
        return None  # a target without a place is named on its own
    if WEB_STEP[target] < WEB_STEP[module]:
        return None
    if WEB_STEP[target] == WEB_STEP[module]:
        return f"web/{target} sits beside web/{module} in WEB_ORDER"
    return f"web/{target} sits above web/{module} in WEB_ORDER"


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
        print(f"check_layering: {len(found)} offence(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
