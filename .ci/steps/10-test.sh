#!/usr/bin/env bash
# The README's test command, exactly as written there.
set -euo pipefail
every_test=$(grep -m1 '# every test$' README.md | sed 's/ *# every test$//')
echo "every test: $every_test"
bash -c "$every_test"
