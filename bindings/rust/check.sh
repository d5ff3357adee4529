#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Packs the brumvik-sys and brumvik crates, installs them into an outside
# project as a local (vendored) crate source, as an offline machine would, and
# plays the lockstep games with it. Prints the consumer's lines.
# Usage: check.sh LIBDIR WORKDIR [first_seed seeds ticks]
# LIBDIR holds libbrumvik.a; Debian's cargo and rustc are used.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$(cd "$1" && pwd) work=$2
shift 2
export PATH=/usr/bin:/bin CARGO_HOME="$work/cargo-home" BRUMVIK_LIB_DIR="$libdir"
export CARGO_TARGET_DIR="$work/target"
for crate in brumvik-sys brumvik; do
  (cd "$here/$crate" && cargo package --offline --no-verify --allow-dirty --quiet)
done
(cd "$here/brumvik" && cargo doc --offline --no-deps --quiet)
mkdir -p "$work/vendor"
for archive in "$CARGO_TARGET_DIR"/package/*.crate; do
  name=$(basename "$archive" .crate)
  tar -xzf "$archive" -C "$work/vendor"
  printf '{"files":{},"package":"%s"}' "$(sha256sum "$archive" | cut -d' ' -f1)" \
    >"$work/vendor/$name/.cargo-checksum.json"
done
cp -r "$here/consumer" "$work/consumer"
mkdir -p "$work/consumer/.cargo"
printf '[source.crates-io]\nreplace-with = "packed"\n[source.packed]\ndirectory = "%s"\n' \
  "$work/vendor" >"$work/consumer/.cargo/config.toml"
(cd "$work/consumer" && cargo build --offline --release --quiet)
"$CARGO_TARGET_DIR/release/brumvik-consumer" "$@"
