# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Finding the library, the constants against the header, the example host."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from .support import brumvik, library

PYTHON_DIR = Path(__file__).resolve().parents[1]
HEADER = PYTHON_DIR.parents[1] / "include" / "brumvik.h"


class FindingTheLibrary(unittest.TestCase):
    def test_explicit_path_then_environment(self):
        env = dict(os.environ, BRUMVIK_LIBRARY="/from/env/libbrumvik.so")
        code = ("import brumvik; print(brumvik.find_library('/given/libbrumvik.so'));"
                "print(brumvik.find_library())")
        out = subprocess.run([sys.executable, "-c", code], cwd=PYTHON_DIR, env=env,
                             capture_output=True, text=True, check=True).stdout
        self.assertEqual(out.split(), ["/given/libbrumvik.so", "/from/env/libbrumvik.so"])

    def test_installed_package_finds_the_installed_library(self):
        built = Path(library().dll._name)
        with tempfile.TemporaryDirectory() as prefix:
            libdir = Path(prefix) / "lib" / "x86_64-linux-gnu"
            package = Path(prefix) / "lib" / "python3" / "dist-packages" / "brumvik"
            shutil.copytree(PYTHON_DIR / "brumvik", package,
                            ignore=shutil.ignore_patterns("__pycache__"))
            # What the install writes beside the package.
            relative = f"../../../x86_64-linux-gnu/{brumvik.library.SONAME}"
            (package / "_location.py").write_text(f"LIBRARY = {relative!r}\n")
            libdir.mkdir(parents=True)
            shutil.copy(built, libdir / brumvik.library.SONAME)
            # The modules' own libraries, private in lib/brumvik/ (contents unused).
            (libdir / "brumvik").mkdir()
            (libdir / "brumvik" / "libbrumvik_env.so.1").write_bytes(b"")
            env = {k: v for k, v in os.environ.items() if k != "BRUMVIK_LIBRARY"}
            env["PYTHONPATH"] = str(package.parent)
            code = ("import brumvik; print(brumvik.load().dll._name);"
                    "print(brumvik.library.find_companion('libbrumvik_env.so.1', 'env'));"
                    "print(brumvik.library.find_companion('libbrumvik_sweep.so.1', 'game/sweep'))")
            out = subprocess.run([sys.executable, "-c", code], cwd=prefix, env=env,
                                 capture_output=True, text=True, check=True).stdout.split()
            self.assertEqual(out, [str((libdir / brumvik.library.SONAME).resolve()),
                                   str((libdir / "brumvik" / "libbrumvik_env.so.1").resolve()),
                                   "libbrumvik_sweep.so.1"])  # not there: left to the loader

    def test_binding_is_for_the_built_soname(self):
        soname = os.environ.get("BRUMVIK_SONAME")
        if not soname:
            self.skipTest("set BRUMVIK_SONAME to the built library's soname")
        self.assertEqual(brumvik.library.SONAME, soname)

    def test_the_loaded_library_is_this_bindings_version(self):
        lib = library()
        self.assertEqual(lib.version_string(), brumvik.__version__)
        major, minor, patch = (int(part) for part in brumvik.__version__.split("."))
        self.assertEqual(lib.version(), major * 10000 + minor * 100 + patch)
        self.assertEqual((brumvik.version(), brumvik.version_string()),
                         (lib.version(), lib.version_string()))
        self.assertEqual(brumvik.library.SONAME, f"libbrumvik.so.{major}")

    def test_a_missing_library_says_where_to_point(self):
        with self.assertRaises(OSError) as raised:
            brumvik.load("/nonexistent/libbrumvik.so")
        self.assertIn("BRUMVIK_LIBRARY", str(raised.exception))


class AgainstTheHeader(unittest.TestCase):
    def test_every_exported_function_has_a_prototype(self):
        exports = HEADER.parents[1] / "brumvik" / "exports.map"
        if not exports.is_file():
            self.skipTest("no export map beside the binding")
        text = exports.read_text()
        names = re.findall(r"\b([A-Za-z_]\w*);", text[text.index("global:"):text.index("local:")])
        self.assertEqual(sorted(brumvik.library.PROTOTYPES), sorted(names))

    def test_every_header_constant_has_its_value(self):
        if not HEADER.is_file():
            self.skipTest("no header beside the binding")
        text = HEADER.read_text().replace("\\\n", " ")  # continued lines
        defines = re.findall(r"^#define BRUMVIK_([A-Z0-9_]+)\s+\(?(-?\d+)\)?(?:\s|$)", text, re.M)
        self.assertGreater(len(defines), 30)
        for name, value in defines:
            with self.subTest(name):
                self.assertEqual(getattr(brumvik, name, None), int(value))


class ExampleHost(unittest.TestCase):
    def test_plays_headless_and_prints_the_score(self):
        library()
        example = PYTHON_DIR / "examples" / "headless.py"
        env = dict(os.environ, PYTHONPATH=str(PYTHON_DIR))
        runs = [subprocess.run([sys.executable, str(example), "--ticks", "300", "--seed", "3"],
                               env=env, capture_output=True, text=True, check=True).stdout
                for _ in range(2)]
        self.assertRegex(runs[0], r"^ticks 300 score \d+ lives -?\d+ enemy bullets \d+$")
        self.assertEqual(runs[0], runs[1])



class Programs(unittest.TestCase):
    def test_brumvik_sweep_states_the_version(self):
        program = PYTHON_DIR / "bin" / "brumvik-sweep"
        if not program.is_file():
            self.skipTest("no brumvik-sweep beside the binding")
        out = subprocess.run([sys.executable, str(program), "--version"], capture_output=True,
                             text=True, check=True).stdout
        self.assertEqual(out, f"brumvik-sweep {brumvik.__version__}\n")


if __name__ == "__main__":
    unittest.main()
