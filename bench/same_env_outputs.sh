#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# Whether two builds of the environment library write the same bytes:
# bench/env_digest.c's runs (features, pixels, games ending inside a step,
# the expert, one and several threads) on each build's libbrumvik_env,
# their digests side by side.
#
#   bench/same_env_outputs.sh OLD_BUILD_DIR NEW_BUILD_DIR
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for side in old new; do
  build=$(realpath "$([[ $side == old ]] && echo "$1" || echo "$2")")
  cc -O2 -Ienv/include bench/env_digest.c -o "$out/$side" -L"$build/env" -lbrumvik_env \
    -Wl,-rpath,"$build/env"
  "$out/$side" >"$out/$side.txt"
done
paste -d'\n' "$out/old.txt" "$out/new.txt" | sed 'N;s/\n/\n  /'
cmp -s "$out/old.txt" "$out/new.txt" || { echo "the builds' outputs differ" >&2; exit 1; }
echo "the same bytes from both builds"
