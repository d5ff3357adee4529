#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Builds the web page (the library and the reference game in WebAssembly) and
# serves it on 127.0.0.1. Usage: web/serve.sh [PORT]   (default 8765)
set -euo pipefail
web="$(cd "$(dirname "$0")" && pwd)"
port="${1:-${BRUMVIK_WEB_PORT:-8765}}"

"$web/build.sh"
site="$("$web/build.sh" --print-site)"
echo "brumvik web: http://127.0.0.1:${port}/  (Ctrl-C stops the server)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
