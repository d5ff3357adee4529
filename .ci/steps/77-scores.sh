#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# The leaderboard service: started with the one command its manual page gives,
# on SQLite; the agents' best game and a whole seeded bot game ranked with the
# scores brumvik-sim --replay gives, tampered copies refused with the reason;
# then the load and fault runs, bounded, on SQLite and on PostgreSQL.
set -euo pipefail
start=$(grep -m1 '# start the service$' docs/scores.md | sed 's/ *# start the service$//')
echo "start the service: $start"
export BRUMVIK_SCORES_PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export BRUMVIK_SCORES_DATABASE=$TMPDIR/scores.sqlite3
setsid bash -c "$start" > "$TMPDIR/scores.log" 2>&1 &
service=$!
trap 'kill -- -"$service" 2>/dev/null || true' EXIT
base=http://127.0.0.1:$BRUMVIK_SCORES_PORT
for _ in $(seq 900); do
  curl -fs "$base/api/v1/health" >/dev/null && break
  kill -0 "$service" 2>/dev/null || { cat "$TMPDIR/scores.log"; exit 1; }
  sleep 1
done
export BRUMVIK_SIM=$PWD/build/release/hosts/sim/brumvik-sim
export BRUMVIK_SCORES_VERIFY=$PWD/build/release/services/scores/brumvik-scores-verify
(cd services/scores/tests && timeout 300 /usr/bin/python3 smoke.py "$base")
kill -- -"$service"; wait "$service" || true

for database in "" --postgres; do
  timeout 300 services/scores/bench/load.py $database --count 300 --faults --seconds 240 |
    tee "$TMPDIR/load.json"
done
echo "brumvik-scores: ranked, refused and measured on SQLite and PostgreSQL"
