# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Loads the library under test: $BRUMVIK_LIBRARY (CTest passes the built one)."""

import ctypes
import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import brumvik  # noqa: E402


def library():
    if not os.environ.get(brumvik.ENVIRONMENT_VARIABLE):
        raise unittest.SkipTest(f"set {brumvik.ENVIRONMENT_VARIABLE} to the built libbrumvik")
    return brumvik.load()


def counters(*values):
    return [ctypes.c_int32(v) for v in values]
