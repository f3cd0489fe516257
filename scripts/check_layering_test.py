#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The layering check on small planted trees: each wrong-way include, between layers or upward
inside web/, is named; right-way ones pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent / "check_layering.py"
TREE = [
    "text/text_value.h",
    "web/url.h",
    "web/dll_binding.h",
    "web/exchange_run.h",
    "web/exchange.h",
    "web/web_page_access.h",
    "web/curl/curl_layer.h",
    "web/curl/transfer.h",
    "app/layout.h",
    "app/qt/main_window.h",
    "app/win32/wide_text.h",
    "app/cli/commands.h",
]


def run_check(planted_file, include_line):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name in TREE:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text("#pragma once\n")
        path = root / planted_file
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(f"#pragma once\n#include <string>\n{include_line}\n")
        result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True,
                                text=True, check=False)
        return result.returncode, result.stdout


class CheckLayeringTest(unittest.TestCase):
    def test_wrong_way_includes_are_named_with_file_and_line(self):
        cases = [
            ("text/text_find.cpp", '#include "app/layout.h"'),
            ("text/text_find.cpp", '#include "web/url.h"'),
            ("text/text_find.cpp", "#include <app/layout.h>"),
            ("text/text_find.cpp", '#include "../app/layout.h"'),
            ("web/url.cpp", '#include "app/layout.h"'),
            ("web/curl/transfer.cpp", '  #  include "app/qt/main_window.h"'),
            ("app/layout.cpp", '#include "app/win32/wide_text.h"'),
            ("app/layout.cpp", '#include "qt/main_window.h"'),
            ("app/qt/main_window.cpp", '#include "app/cli/commands.h"'),
            ("app/cli/main.cpp", '#include "app/win32/wide_text.h"'),
        ]
        for planted, include in cases:
            with self.subTest(planted=planted, include=include):
                status, output = run_check(planted, include)
                self.assertEqual(status, 1)
                self.assertIn(f"{planted}:3: {include.strip()}", output)

    def test_upward_includes_inside_web_are_named_with_file_and_line(self):
        cases = [
            ("web/curl/curl_global.h", '#include "web/curl/curl_layer.h"', "above"),
            ("web/curl/transfer.cpp", '#include "curl_layer.h"', "above"),
            ("web/exchange_run.h", '#include "web/exchange.h"', "above"),
            ("web/url.cpp", "#include <web/web_page_access.h>", "above"),
            ("web/exchange.cpp", '#include "web/web_page_access.h"', "beside"),
        ]
        for planted, include, how in cases:
            with self.subTest(planted=planted, include=include):
                status, output = run_check(planted, include)
                self.assertEqual(status, 1)
                self.assertIn(f"{planted}:3: {include} (", output)
                self.assertIn(f" sits {how} ", output)

    def test_a_web_file_outside_the_order_is_named(self):
        status, output = run_check("web/novel.cpp", '#include "web/url.h"')
        self.assertEqual(status, 1)
        self.assertIn("web/novel.cpp: web/novel has no step in WEB_ORDER", output)

    def test_includes_with_the_direction_pass(self):
        cases = [
            ("text/text_find.cpp", '#include "text/text_value.h"'),
            ("web/url.cpp", '#include "text/text_value.h"'),
            ("web/curl/curl_layer.cpp", '#include "transfer.h"'),
            ("web/web_page_access.cpp", '#include "web/exchange_run.h"'),
            ("web/exchange.cpp", '#include "web/exchange.h"'),
            ("web/dll_binding_posix.cpp", '#include "web/dll_binding.h"'),
            ("web/dll_binding_posix.cpp", '#include "web/curl/curl_layer.h"'),
            ("app/layout.cpp", '#include "web/url.h"'),
            ("app/qt/main_window.cpp", '#include "app/layout.h"'),
            ("app/qt/main_window.cpp", '#include "main_window.h"'),
            ("app/cli/main.cpp", '#include "web/curl/curl_layer.h"'),
            ("tests/text/find_test.cpp", '#include "app/qt/main_window.h"'),
            ("text/text_find.cpp", '// #include "app/layout.h"'),
            ("text/text_find.cpp", '#include "app/missing.h"'),
        ]
        for planted, include in cases:
            with self.subTest(planted=planted, include=include):
                status, output = run_check(planted, include)
                self.assertEqual((status, output), (0, ""))


if __name__ == "__main__":
    unittest.main()
