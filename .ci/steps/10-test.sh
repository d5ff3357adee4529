#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The README's test command, exactly as written there.
set -euo pipefail
every_test=$(grep -m1 '# every test$' README.md | sed 's/ *# every test$//')
echo "every test: $every_test"
log=$(mktemp)
bash -c "$every_test" | tee "$log"
grep -m1 'tests passed' "$log"   # the step's summary
rm -f "$log"
