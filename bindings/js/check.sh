#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Packs the npm package, installs the packed file into a copy of the outside
# consumer project, compiles it with tsc in strict mode, checks that wrong use
# is a compile error, and plays the lockstep games under Node (and, with
# BROWSER_OUT=FILE, in headless Chromium too, its lines written to FILE).
# Usage: check.sh WORKDIR [first_seed seeds ticks]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
shift
tgz=$("$here/pack.sh" "$work/pack")
cp -r "$here/consumer" "$work/consumer"
cd "$work/consumer"
npm install --no-audit --no-fund --silent "$tgz" typescript@5.4.5 >&2
npx tsc -p tsconfig.json >&2
if npx tsc -p tsconfig.wrong.json >"$work/wrong_use.log" 2>&1; then
  echo "wrong use of the package compiled" >&2
  exit 1
fi
for code in TS2322 TS2554; do
  grep -q "$code" "$work/wrong_use.log" || { cat "$work/wrong_use.log" >&2; exit 1; }
done
echo "wrong use refused by tsc: $(grep -c 'error TS' "$work/wrong_use.log") errors" >&2
node dist/main.js "$@"
if [ -n "${BROWSER_OUT:-}" ]; then
  cp "$here/../../web/tests/server.mjs" "$here/../../web/tests/paths.mjs" .
  npm install --no-audit --no-fund --silent playwright-core@1.66.1 >&2
  node browser.mjs "$@" >"$BROWSER_OUT"
fi
