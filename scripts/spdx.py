#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The licence identifier that every source file carries in its first line (its second, after
a #! line).

  spdx.py --check [ROOT]   names each source file without it; exits 1 when there is one
  spdx.py --add [ROOT]     writes it into each source file without it

Source files: C and C++ sources and headers and resource scripts (//), CMake files, Python and
shell scripts, and any file starting with #! (#). Data, documents and build trees are not."""
import pathlib
import sys

IDENTIFIER = "SPDX-License-Identifier: MIT"
SLASHES = {".c", ".cc", ".cpp", ".h", ".hpp", ".rc.in"}
HASHES = {".cmake", ".py", ".sh"}
SKIPPED_FOLDERS = {".git", "build", "node_modules"}


def comment_of(path):
    """The comment that starts the identifier's line in PATH, or None for a file that is not
    source."""
    name = path.name
    if any(name.endswith(suffix) for suffix in SLASHES):
        return "//"
    if name == "CMakeLists.txt" or any(name.endswith(suffix) for suffix in HASHES):
        return "#"
    try:
        with path.open("rb") as file:
            return "#" if file.read(2) == b"#!" else None
    except OSError:
        return None


def sources(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if any(part in SKIPPED_FOLDERS or part.startswith("build") for part in relative.parts[:-1]):
            continue
        if path.is_file() and not path.is_symlink():
            comment = comment_of(path)
            if comment:
                yield path, comment


def split(text):
    """The #! line (with its line end) if there is one, and the rest."""
    if text.startswith("#!"):
        end = text.find("\n") + 1 or len(text)
        return text[:end], text[end:]
    return "", text


def has_identifier(text, comment):
    _, rest = split(text)
    return rest.split("\n", 1)[0].rstrip("\r") == f"{comment} {IDENTIFIER}"


def main(argv):
    if not argv or argv[0] not in ("--check", "--add") or len(argv) > 2:
        sys.exit(__doc__)
    root = pathlib.Path(argv[1] if len(argv) == 2 else pathlib.Path(__file__).parents[1]).resolve()
    missing = []
    for path, comment in sources(root):
        text = path.read_bytes().decode("utf-8")
        if has_identifier(text, comment):
            continue
        if argv[0] == "--add":
            shebang, rest = split(text)
            newline = "\r\n" if "\r\n" in text else "\n"
            if shebang and not shebang.endswith("\n"):
                shebang += newline
            path.write_bytes(f"{shebang}{comment} {IDENTIFIER}{newline}{rest}".encode("utf-8"))
        else:
            missing.append(path.relative_to(root))
    for path in missing:
        print(f"{path}: no '{IDENTIFIER}' in its first line")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
