#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that every place giving vidquill-cli's exit statuses gives the same table as the
program: app/cli/exit_status.cpp (the table, which must hold every status of exit_status.h once),
the README files, the manual pages of vidquill-cli in every language, the Windows user notes
and, when given, the program's own --help.

  check_exit_statuses.py ROOT [PROGRAM]

English texts must give each status's meaning as the table does (a capital first letter, a
closing full stop and an explanation in brackets after it may differ); translations must give
the same codes in the same order. Prints each disagreement and exits 1 when there is one."""
import os
import pathlib
import re
import subprocess
import sys

ROW = re.compile(r"^\| *(\d+) *\| *(.*?) *\|$")


def table(root):
    enum = dict((name, int(code)) for name, code in
                re.findall(r"\bk(\w+) = (\d+)", (root / "app/cli/exit_status.h").read_text()))
    rows = re.findall(r'\{ExitStatus::k(\w+), TrMark\("([^"]*)"\)\}',
                      (root / "app/cli/exit_status.cpp").read_text())
    problems = []
    names = [name for name, _ in rows]
    for name in enum:
        if names.count(name) != 1:
            problems.append(f"app/cli/exit_status.cpp: k{name} is in the table {names.count(name)} times")
    return [(enum.get(name, -1), meaning) for name, meaning in rows], problems


def runs(pairs_by_line):
    """The runs of consecutive (code, text) entries that start with status 0."""
    found, current = [], None
    for pair in pairs_by_line:
        if pair is None:
            current = None
        elif pair[0] == 0 or current is not None:
            if pair[0] == 0:
                current = []
                found.append(current)
            current.append(pair)
    return found


def readme_table(text):
    lines = [ROW.match(line) for line in text.splitlines()]
    return runs([(int(m.group(1)), m.group(2)) if m else None for m in lines])


def man_table(text):
    lines, pairs, i = text.splitlines(), [], 0
    while i < len(lines):
        m = re.match(r"^\.B (\d+)$", lines[i + 1]) if i + 2 < len(lines) else None
        if lines[i] == ".TP" and m:
            pairs.append((int(m.group(1)), re.sub(r"\\f[BIRP]", "", lines[i + 2])))
            i += 3
            # The meaning may go on for more lines, up to the next entry.
            while i < len(lines) and not lines[i].startswith("."):
                i += 1
        else:
            pairs.append(None)
            i += 1
    return runs(pairs)


def text_table(text):
    """Plain text (--help, the Windows notes): indented lines of a code and its meaning."""
    lines = [re.match(r"^ +(\d+) +(\S.*)$", line) for line in text.splitlines()]
    return runs([(int(m.group(1)), m.group(2)) if m else None for m in lines])


def plain(meaning):
    meaning = re.sub(r" *\([^()]*\)\.?$", "", meaning.strip()).rstrip(".")
    return meaning[:1].lower() + meaning[1:]


def compare(where, found, expected, english):
    if len(found) != 1:
        return [f"{where}: {len(found)} exit-status tables (one expected)"]
    got = found[0]
    problems = []
    if [c for c, _ in got] != [c for c, _ in expected]:
        missing = sorted({c for c, _ in expected} - {c for c, _ in got})
        extra = sorted({c for c, _ in got} - {c for c, _ in expected})
        problems.append(f"{where}: codes differ from the program's (missing {missing}, "
                        f"extra {extra}, or out of order)")
    elif english:
        for (code, meaning), (_, want) in zip(got, expected):
            if plain(meaning) != plain(want):
                problems.append(f"{where}: {code} is '{meaning}', the program says '{want}'")
    return problems


def main(argv):
    if len(argv) not in (1, 2):
        sys.exit(__doc__)
    root = pathlib.Path(argv[0])
    expected, problems = table(root)
    sources = [(p, readme_table) for p in sorted(root.glob("README*.md"))]
    sources += [(p, man_table) for p in sorted(root.glob("packaging/vidquill-cli.[1-9]"))]
    sources += [(p, man_table) for p in sorted(root.glob("packaging/*/man[1-9]/vidquill-cli.[1-9]"))]
    sources += [(p, text_table) for p in sorted(root.glob("packaging/windows/README*.txt"))]
    for path, read in sources:
        english = path.name in ("README.md", "README.txt") or path.parent == root / "packaging"
        problems += compare(path.relative_to(root), read(path.read_text(encoding="utf-8")),
                            expected, english)
    if len(argv) == 2:
        env = dict(os.environ, LANG="C", LC_ALL="C", LANGUAGE="")
        out = subprocess.run([argv[1], "--help"], capture_output=True, text=True, env=env,
                             check=False).stdout
        problems += compare("vidquill-cli --help", text_table(out), expected, True)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
