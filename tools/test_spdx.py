# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""tools/spdx.py: each kind of file gets the lines in its own syntax, after a
first line that must stay first, once; data files get none."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import spdx  # noqa: E402

ID, HOLDER = spdx.LINES


class Stamping(unittest.TestCase):
    def test_each_kind_in_its_syntax(self):
        cases = [
            # path, text, the stamped file's first lines
            ("brumvik/api.cpp", "#include <x>\n", [f"// {ID}", f"// {HOLDER}", "#include <x>"]),
            ("include/brumvik.h", "#ifndef X\n", [f"// {ID}", f"// {HOLDER}", "#ifndef X"]),
            ("brumvik/exports.map", "{\n", [f"/* {ID} */", f"/* {HOLDER} */", "{"]),
            ("tools/x.sh", "#!/usr/bin/env bash\nset -e\n",
             ["#!/usr/bin/env bash", f"# {ID}", f"# {HOLDER}", "set -e"]),
            ("bindings/python/bin/brumvik-sweep", "#!/usr/bin/python3\n\"\"\"doc\"\"\"\n",
             ["#!/usr/bin/python3", f"# {ID}", f"# {HOLDER}", '"""doc"""']),
            ("web/site/index.html", "<!doctype html>\n<html>\n",
             ["<!doctype html>", f"<!-- {ID} -->", f"<!-- {HOLDER} -->", "<html>"]),
            ("game/src/campaign.cpp.in", "x\n", [f"// {ID}", f"// {HOLDER}", "x"]),
            ("cmake/brumvik.pc.in", "prefix=\n", [f"# {ID}", f"# {HOLDER}", "prefix="]),
            (".ci/packages/build.txt", "g++\n", [f"# {ID}", f"# {HOLDER}", "g++"]),
            ("CMakeLists.txt", "project(x)\n", [f"# {ID}", f"# {HOLDER}", "project(x)"]),
        ]
        for path, text, first in cases:
            with self.subTest(path):
                style = spdx.style_for(path, text)
                self.assertIsNotNone(style)
                stamped = spdx.stamp(text, style)
                self.assertEqual(stamped.splitlines()[:len(first)], first)
                self.assertTrue(spdx.stamped(stamped))
                kept_first = spdx.first_line_stays(text.splitlines()[0])
                self.assertTrue(stamped.endswith(text.partition("\n")[2] if kept_first else text))

    def test_data_and_formats_without_comments_are_left_alone(self):
        for path in ["bindings/js/package.json", "bindings/rust/brumvik/Cargo.lock",
                     "game/campaigns/default.txt", "hosts/sim/tests/data/crowded.txt",
                     "hosts/desktop/tests/quit.keys", "fuzz/corpus/calls/long-game",
                     "README.md", "debian/changelog", "debian/copyright", "hosts/notes.txt"]:
            with self.subTest(path):
                self.assertIsNone(spdx.style_for(path, "some data\n"))

    def test_a_stamped_file_is_not_stamped_again(self):
        once = spdx.stamp("#!/bin/sh\necho\n", spdx.HASH)
        self.assertTrue(spdx.stamped(once))
        self.assertEqual(once.count(ID), 1)


if __name__ == "__main__":
    unittest.main()
