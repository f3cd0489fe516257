#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The licence-identifier script on a small planted tree: it writes the line where each kind of
source file takes it, leaves data and build trees alone, and its check names what lacks one."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent / "spdx.py"
LINE = "SPDX-License-Identifier: MIT"

# Each planted file: its text, and what --add must make of it (None: left as it is).
TREE = {
    "text/find.cpp": ("#include <a>\n", f"// {LINE}\n#include <a>\n"),
    "text/find.h": ("#pragma once\r\n", f"// {LINE}\r\n#pragma once\r\n"),
    "text/CMakeLists.txt": ("add_library(x)\n", f"# {LINE}\nadd_library(x)\n"),
    "run": ("#!/usr/bin/env bash\nset -e\n", f"#!/usr/bin/env bash\n# {LINE}\nset -e\n"),
    "tool.py": ('"""Doc."""\n', f'# {LINE}\n"""Doc."""\n'),
    "done.cpp": (f"// {LINE}\nint x;\n", None),
    "fuzz/corpus/seed": ("GET / HTTP/1.1\n", None),
    "README.md": ("# Title\n", None),
    "build/dev/generated.cpp": ("int y;\n", None),
}


def run(mode, root):
    return subprocess.run([sys.executable, str(SCRIPT), mode, str(root)], capture_output=True,
                          text=True, check=False)


class SpdxTest(unittest.TestCase):
    def test_add_then_check(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, (text, _) in TREE.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_bytes(text.encode())
            before = run("--check", root)
            self.assertEqual(before.returncode, 1)
            self.assertEqual(sorted(line.split(":")[0] for line in before.stdout.splitlines()),
                             sorted(n for n, (_, after) in TREE.items() if after is not None))
            for _ in range(2):  # a second run changes nothing
                self.assertEqual(run("--add", root).returncode, 0)
                for name, (text, after) in TREE.items():
                    with self.subTest(name=name):
                        self.assertEqual((root / name).read_bytes().decode(), after or text)
            self.assertEqual(run("--check", root).returncode, 0)


if __name__ == "__main__":
    unittest.main()
