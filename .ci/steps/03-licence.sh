#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The licence: LICENSE is the MIT licence of the brumvik authors, and every
# tracked source, script and build file carries the two SPDX lines
# (tools/spdx.py says which kinds of file, and which are left out and why).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f LICENSE ] || fail "no LICENSE"
head -1 LICENSE | grep -qx "MIT License" || fail "LICENSE is not the MIT licence"
grep -qx "Copyright (c) the brumvik authors" LICENSE || fail "LICENSE names another holder"
/usr/bin/python3 tools/spdx.py --check
