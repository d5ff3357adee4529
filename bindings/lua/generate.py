#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Writes the header's declarations and constants into brumvik.lua.

The region between the BEGIN and END lines of brumvik.lua is made from
include/brumvik.h: every record typedef and exported prototype as LuaJIT's
ffi.cdef takes them, and every integer #define as a constant. With --check
nothing is written; the exit status says whether the file is current.

Usage: generate.py HEADER LUA_FILE [--check]"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
from generate_constants import header_constants  # noqa: E402  the one reading of the #defines

BEGIN = "-- BEGIN declarations generated from brumvik.h by generate.py: do not edit"
END = "-- END declarations"


def strip_comments(text):
    return re.sub(r"/\*.*?\*/", " ", text, flags=re.S)


def integer_defines(text):
    """Every integer `#define BRUMVIK_NAME`, in order: {"BRUMVIK_NAME": value}."""
    return {f"BRUMVIK_{name}": value
            for _, defines in header_constants(text) for name, value, _ in defines}


def declarations(text, defines):
    """The typedefs and prototypes, one per entry, macros replaced by values."""
    body = strip_comments(text.replace("\\\n", " "))
    body = re.sub(r"^\s*#.*$", "", body, flags=re.M)  # preprocessor lines
    body = re.sub(r"(static_assert|_Static_assert)\s*\(.*?\);", "", body, flags=re.S)
    body = re.sub(r"typedef char brumvik_\w+\s*\[.*?\];", "", body, flags=re.S)
    found = []
    for match in re.finditer(r"typedef struct \w+ \{.*?\} \w+;|typedef struct \w+ \w+;"
                             r"|BRUMVIK_API [^;]*;", body, flags=re.S):
        decl = match.group(0).replace("BRUMVIK_API ", "")
        decl = re.sub(r"\s+", " ", decl).replace("( ", "(").replace(" )", ")")
        decl = re.sub(r"\b(BRUMVIK_[A-Z0-9_]+)\b", lambda m: str(defines[m.group(1)]), decl)
        decl = decl.replace("{ ", "{\n  ").replace("; ", ";\n  ").replace("\n  }", "\n}")
        found.append(decl)
    return found


def region(header_text):
    defines = integer_defines(header_text)
    lines = [BEGIN, "ffi.cdef[["]
    lines += declarations(header_text, defines)
    lines += ["]]", "", "local constants = {"]
    lines += [f"  {name[len('BRUMVIK_'):]} = {value}," for name, value in defines.items()]
    lines += ["}", END]
    return "\n".join(lines)


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--check"):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        header_text = f.read()
    with open(argv[2], encoding="utf-8") as f:
        lua = f.read()
    start, stop = lua.find(BEGIN), lua.find(END)
    if start < 0 or stop < start:
        print(f"{argv[2]}: no region between '{BEGIN}' and '{END}'", file=sys.stderr)
        return 2
    current = lua[:start] + region(header_text) + lua[stop + len(END):]
    if len(argv) == 4:
        if current != lua:
            print(f"{argv[2]} is out of date with {argv[1]}: run generate.py", file=sys.stderr)
            return 1
        return 0
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(current)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
