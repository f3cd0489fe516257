#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a compiled message catalogue (.mo) as the C++ table the program looks messages up in.

    catalogue_table.py IN.mo OUT.cpp ARRAY

The table holds English pattern and translation pairs sorted by the English bytes, the order
that a lookup with strcmp expects; a pattern with a context is keyed as gettext keys it,
"CONTEXT\x04PATTERN". The catalogue's header entry is left out.
"""
import struct
import sys


def read_mo(path):
    with open(path, "rb") as f:
        data = f.read()
    for order in ("<", ">"):
        if struct.unpack(order + "I", data[:4])[0] == 0x950412DE:
            break
    else:
        sys.exit(f"{path}: not a compiled message catalogue")
    count, originals, translations = struct.unpack(order + "3I", data[8:20])

    def string(table, i):
        length, offset = struct.unpack(order + "2I", data[table + 8 * i : table + 8 * i + 8])
        return data[offset : offset + length]

    pairs = {}
    for i in range(count):
        english = string(originals, i)
        if not english:
            continue  # the header
        # A message with a context is keyed "CONTEXT\x04MSGID", as in the catalogue.
        # Plural forms: the singular and the first translation (the patterns have none).
        pairs[english.split(b"\0")[0]] = string(translations, i).split(b"\0")[0]
    return pairs


def literal(text):
    out = []
    for byte in text:
        char = chr(byte)
        if 0x20 <= byte < 0x7F and char not in '"\\?':
            out.append(char)
        else:
            out.append(f"\\{byte:03o}")  # octal: never runs into the next character
    return '"' + "".join(out) + '"'


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    mo, out, array = sys.argv[1:]
    pairs = read_mo(mo)
    lines = [
        f"// Generated from {mo.rsplit('/', 1)[-1]} by scripts/catalogue_table.py; do not edit.",
        '#include "app/cli/catalogue.h"',
        "",
        "namespace vq::cli::generated {",
        "",
        f"extern const CatalogueEntry {array}[] = {{",
    ]
    for english in sorted(pairs):
        lines.append(f"    {{{literal(english)}, {literal(pairs[english])}}},")
    if not pairs:
        lines.append("    {nullptr, nullptr},")
    lines += [
        "};",
        f"extern const std::size_t {array}Size = {len(pairs)};",
        "",
        "}  // namespace vq::cli::generated",
        "",
    ]
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
