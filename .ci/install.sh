#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Installs the Debian packages that .ci/packages/*.txt list (one a line, #
# comments allowed), skipping those already present. With arguments, only the
# lists named (`install.sh build game` reads build.txt and game.txt).
# As root it runs apt-get itself; as another user, through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

lists=()
if [ $# -eq 0 ]; then
  lists=(.ci/packages/*.txt)
else
  for name in "$@"; do
    [ -f ".ci/packages/$name.txt" ] || { echo "install.sh: no package list .ci/packages/$name.txt" >&2; exit 2; }
    lists+=(".ci/packages/$name.txt")
  done
fi

mapfile -t wanted < <(sed 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
# One query for every package: those not reported as installed are missing.
mapfile -t present < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null |
                       sed -n 's/^ii *\([^: ]*\).*/\1/p' | sort -u)
mapfile -t missing < <(comm -23 <(printf '%s\n' "${wanted[@]}") <(printf '%s\n' "${present[@]}" | sed '/^$/d'))
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install.sh: these packages are missing and installing them needs root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
