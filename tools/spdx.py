#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Stamps the licence lines at the top of every tracked source, script and
build file, or with --check lists those that lack them (exit 1).

    tools/spdx.py           stamp every tracked file that lacks the lines
    tools/spdx.py --check   list the files that lack them; change nothing
    tools/spdx.py FILE...   only these files (tracked or not)

Each kind of file gets the lines in its own comment syntax, after a first
line that must stay first (#!, <!doctype>, <?xml>). Files of other kinds, and
those EXCLUDED lists, are left alone."""

import argparse
import fnmatch
import os
import subprocess
import sys

LINES = ("SPDX-License-Identifier: MIT", "SPDX-FileCopyrightText: the brumvik authors")

# Comment syntax: (start, end) of a one-line comment.
HASH = ("# ", "")
SLASHES = ("// ", "")
BLOCK = ("/* ", " */")
MARKUP = ("<!-- ", " -->")

# By file name, then by the longest matching suffix.
BY_NAME = {
    "CMakeLists.txt": HASH,
    ".gitignore": HASH,
    ".clang-format": HASH,
    "rules": HASH,  # debian/rules, a makefile
    "control": HASH,  # debian/control
    "watch": HASH,
}
BY_SUFFIX = {
    ".c": SLASHES,
    ".h": SLASHES,
    ".h.in": SLASHES,
    ".cpp": SLASHES,
    ".cpp.in": SLASHES,
    ".hpp": SLASHES,
    ".rs": SLASHES,
    ".js": SLASHES,
    ".mjs": SLASHES,
    ".ts": SLASHES,
    ".cs": SLASHES,
    ".css": BLOCK,
    ".map": BLOCK,  # linker version scripts
    ".py": HASH,
    ".py.in": HASH,
    ".sh": HASH,
    ".cmake": HASH,
    ".cmake.in": HASH,
    ".pc.in": HASH,
    ".toml": HASH,
    ".h2m": HASH,  # help2man include files: comment lines start with #
    ".symbols": HASH,
    ".install": HASH,
    ".links": HASH,
    ".manpages": HASH,
    ".lintian-overrides": HASH,
    ".html": MARKUP,
    ".csproj": MARKUP,
}

# Tracked files that carry no licence lines, and why.
EXCLUDED = [
    "*.json",  # JSON has no comments (package.json states the licence itself)
    "*.lock",  # lock files, written by cargo and npm
    "*package-lock.json",
    "*.png",  # pictures
    "*.sav",  # saved worlds (test data)
    "*.keys",  # the desktop tests' key scripts (test data)
    "*.script",  # wave scripts (test data)
    "*.md",  # documentation, not source
    "LICENSE",  # the licence itself
    "fuzz/corpus/*",  # fuzzing inputs
    "game/campaigns/*",  # wave scripts: recordings name them by the hash of their bytes
    "*/tests/data/*",  # test data
    "bindings/python/examples/sweep/*.txt",  # a wave script
    "examples/agents/*.txt",  # a game's summary written by a tool
    "fuzz/coverage_ignore.txt",  # a list of paths read by the coverage report
    "docs/balance/*",  # a sweep's report as brumvik-sweep writes it
    "debian/changelog",  # its format has no comments
    "debian/copyright",  # the licence statement itself (machine-readable)
    "debian/source/*",  # one word, no comments
]


def comment_style(path):
    name = os.path.basename(path)
    if path.startswith(".ci/packages/") and name.endswith(".txt"):
        return HASH  # package lists: # comments allowed
    if name in BY_NAME:
        return BY_NAME[name]
    best = None
    for suffix, style in BY_SUFFIX.items():
        if name.endswith(suffix) and (best is None or len(suffix) > len(best[0])):
            best = (suffix, style)
    if best is not None:
        return best[1]
    return None


def first_line_stays(line):
    low = line.lower()
    return line.startswith("#!") or low.startswith("<!doctype") or low.startswith("<?xml")


def shebang_style(text):
    """A file without a known name but with a #! line is a script."""
    if text.startswith("#!"):
        return HASH
    return None


def excluded(path):
    return any(fnmatch.fnmatchcase(path, pattern) for pattern in EXCLUDED)


def stamped(text):
    head = "\n".join(text.splitlines()[:6])
    return all(line in head for line in LINES)


def stamp(text, style):
    start, end = style
    block = "".join(f"{start}{line}{end}\n" for line in LINES)
    first, sep, rest = text.partition("\n")
    if first_line_stays(first):
        return first + sep + block + rest
    return block + text


def style_for(path, text):
    if excluded(path):
        return None
    return comment_style(path) or shebang_style(text)


def tracked_files(root):
    out = subprocess.run(["git", "ls-files", "-z"], cwd=root, check=True,
                         capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="list the files that lack the lines and exit 1 if any; change nothing")
    parser.add_argument("files", nargs="*", help="only these files (default: every tracked file)")
    args = parser.parse_args()

    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                          capture_output=True, text=True).stdout.strip()
    if args.files:
        paths = [os.path.relpath(os.path.abspath(f), root) for f in args.files]
    else:
        paths = tracked_files(root)

    lacking = []
    for path in paths:
        full = os.path.join(root, path)
        if not os.path.isfile(full) or os.path.islink(full):
            continue
        with open(full, "rb") as f:
            data = f.read()
        if b"\0" in data:
            continue  # binary
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            continue
        style = style_for(path, text)
        if style is None or stamped(text):
            continue
        lacking.append(path)
        if not args.check:
            with open(full, "w", encoding="utf-8", newline="") as f:
                f.write(stamp(text, style))

    if args.check:
        for path in lacking:
            print(f"{path}: no SPDX-License-Identifier line")
        if lacking:
            print(f"{len(lacking)} file(s) lack the licence lines; run tools/spdx.py", file=sys.stderr)
            return 1
        print("every source, script and build file carries the licence lines")
        return 0
    for path in lacking:
        print(f"stamped {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
