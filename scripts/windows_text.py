#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plain-text documents for the Windows ZIP, written as UTF-8 with a byte-order mark and CRLF
line ends so that every Notepad shows them.

  windows_text.py copy SOURCE OUT
      SOURCE as it is, in that form.
  windows_text.py notices COPYRIGHT OUT FOLDER...
      The notices of the code compiled in from elsewhere: every paragraph of the machine-readable
      COPYRIGHT file whose Files patterns lie in one of the FOLDERs, with its licence text.
  windows_text.py check FILE...
      Fails, naming each FILE not in that form and why."""
import pathlib
import sys


def write(path, text):
    lines = text.replace("\r\n", "\n").split("\n")
    while lines and lines[-1] == "":
        lines.pop()
    pathlib.Path(path).write_bytes(("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-8"))


def paragraphs(text):
    """The paragraphs of a copyright file, each a dict of field -> value (continuation lines
    kept, with their leading blank)."""
    result = []
    for block in text.split("\n\n"):
        fields, name = {}, None
        for line in block.strip("\n").split("\n"):
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            result.append(fields)
    return result


def body(value):
    """A continued field as plain text: the blank that marks a continuation dropped, "." lines
    as the empty lines they stand for."""
    lines = []
    for line in value.split("\n"):
        line = line[1:] if line[:1] in (" ", "\t") else line
        lines.append("" if line.strip() == "." else line.rstrip())
    return "\n".join(lines).strip("\n")


def notices(copyright_text, folders):
    fields = paragraphs(copyright_text)
    licences = {p["License"].split("\n")[0]: p["License"] for p in fields if "Files" not in p
                and "License" in p}
    parts = []
    for p in fields:
        patterns = p.get("Files", "").split()
        if not patterns or not all(any(f.startswith(d.rstrip("/") + "/") for d in folders)
                                   for f in patterns):
            continue
        name = p["License"].split("\n")[0].strip()
        if name not in licences:
            sys.exit(f"windows_text.py: no text for the licence {name}")
        holders = [line.strip() for line in p["Copyright"].split("\n") if line.strip()]
        parts.append("\n".join([
            body(p.get("Comment", "")),
            "",
            "\n".join("Copyright " + h for h in holders),
            "Licence: " + name,
            "",
            body(licences[name].split("\n", 1)[1]),
        ]))
    if not parts:
        sys.exit("windows_text.py: no paragraph lies in " + " ".join(folders))
    rule = "\n\n" + "-" * 72 + "\n\n"
    head = ("vidquill.exe and vidquill-cli.exe contain the following software by others, each "
            "under its own licence.\nVidquill's own licence is in LICENSE.txt.")
    return head + rule + rule.join(parts) + "\n"


def problems(data):
    """What keeps DATA from being shown right by every Notepad."""
    found = []
    if not data.startswith(b"\xef\xbb\xbf"):
        found.append("no byte-order mark")
    if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
        found.append("a line end other than CRLF")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        found.append("not UTF-8")
    return found


def main(argv):
    if len(argv) >= 2 and argv[0] == "check":
        bad = [f"{p}: {', '.join(problems(pathlib.Path(p).read_bytes()))}" for p in argv[1:]
               if problems(pathlib.Path(p).read_bytes())]
        if bad:
            sys.exit("\n".join(bad))
    elif len(argv) == 3 and argv[0] == "copy":
        write(argv[2], pathlib.Path(argv[1]).read_text(encoding="utf-8-sig"))
    elif len(argv) >= 4 and argv[0] == "notices":
        write(argv[2], notices(pathlib.Path(argv[1]).read_text(encoding="utf-8"), argv[3:]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
