#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The exit-status check on planted copies of the tree's own table, README and manual page:
each disagreement is named, translations are held to the codes alone."""
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
CHECK = HERE / "check_exit_statuses.py"
FILES = ["app/cli/exit_status.h", "app/cli/exit_status.cpp", "README.md", "packaging/vidquill-cli.1"]
TRANSLATED = "packaging/zh_CN/man1/vidquill-cli.1"


def run_check(edits):
    """The check on a copy of FILES with each (file, pattern, replacement) of EDITS applied; a
    file not among FILES starts as the English manual page."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name in FILES:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text((ROOT / name).read_text(encoding="utf-8"), encoding="utf-8")
        for name, pattern, replacement in edits:
            path = root / name
            if not path.exists():
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text((ROOT / FILES[3]).read_text(encoding="utf-8"), encoding="utf-8")
            text, count = re.subn(pattern, replacement, path.read_text(encoding="utf-8"), flags=re.M)
            assert count, (name, pattern)
            path.write_text(text, encoding="utf-8")
        result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True,
                                text=True, check=False)
        return result.returncode, result.stdout


class CheckExitStatusesTest(unittest.TestCase):
    def test_the_tree_as_it_is_agrees(self):
        self.assertEqual(run_check([]), (0, ""))

    def test_each_disagreement_is_named(self):
        cases = [
            ([("README.md", r"^\| 52 \|.*\n", "")], "README.md: codes differ"),
            ([("packaging/vidquill-cli.1", r"^Cannot connect\.$", "Could not connect.")],
             "packaging/vidquill-cli.1: 7 is 'Could not connect.'"),
            ([("app/cli/exit_status.cpp", r"^ *\{ExitStatus::kTooLarge, .*\n", "")],
             "kTooLarge is in the table 0 times"),
            ([(TRANSLATED, r"^\.B 22$", ".B 21")], f"{TRANSLATED}: codes differ"),
            ([("README.md", r"^## Exit statuses$", "## Exit statuses\n\n| 0 | ok |\n")],
             "README.md: 2 exit-status tables"),
        ]
        for edits, named in cases:
            with self.subTest(named=named):
                status, out = run_check(edits)
                self.assertEqual(status, 1)
                self.assertIn(named, out)

    def test_a_translation_is_held_to_its_codes(self):
        edits = [(TRANSLATED, r"^Cannot connect\.$", "无法连接。"), (TRANSLATED, r"^Timeout\.$", "超时。")]
        self.assertEqual(run_check(edits), (0, ""))


if __name__ == "__main__":
    unittest.main()
