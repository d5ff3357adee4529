#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Load and fault runs of brumvik-scores, on the loopback address only, bounded
in count and time. Prints one JSON object of figures.

  load.py [--postgres] [--count N] [--clients N] [--workers N] [--faults]

--postgres runs on a throwaway PostgreSQL cluster instead of SQLite.
"""
import argparse
import concurrent.futures
import http.client
import json
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests"))
import harness  # noqa: E402


def post(port, body, score, source="127.0.0.1", timeout=120):
    """One submission from a chosen loopback address: (status, json, seconds)."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                            source_address=(source, 0))
    start = time.perf_counter()
    try:
        connection.request("POST", f"/api/v1/submissions?score={score}&player=load", body,
                           {"Content-Type": "text/plain"})
        reply = connection.getresponse()
        data = reply.read()
        return reply.status, json.loads(data or b"{}"), time.perf_counter() - start
    finally:
        connection.close()


def recordings(folder, count, ticks):
    """count different bot games of ticks frames (seeds 1..count), with their scores."""
    def one(seed):
        body, summary = harness.bot_game(folder, seed, ticks)
        return body, summary["score"]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        return list(pool.map(one, range(1, count + 1)))


def throughput(port, games, clients, deadline):
    start = time.perf_counter()
    latencies, statuses = [], {}
    with concurrent.futures.ThreadPoolExecutor(clients) as pool:
        futures = [pool.submit(post, port, body, score) for body, score in games]
        for future in futures:
            status, _, seconds = future.result(timeout=max(1, deadline - time.monotonic()))
            statuses[status] = statuses.get(status, 0) + 1
            latencies.append(seconds)
    elapsed = time.perf_counter() - start
    return {"submissions": len(games), "clients": clients, "statuses": statuses,
            "seconds": round(elapsed, 3), "per_second": round(len(games) / elapsed, 1),
            "median_ms": round(statistics.median(latencies) * 1000, 1),
            "p95_ms": round(sorted(latencies)[int(len(latencies) * 0.95) - 1] * 1000, 1)}


def long_game_latency(port, folder):
    """One 20-minute bot game (brumvik-sim --seed 1 --record): the service's answer time
    and the verifier's own, medians of five."""
    body, summary = harness.bot_game(folder, 1)
    service, verifier = [], []
    for _ in range(5):
        status, reply, seconds = post(port, body, summary["score"])
        assert status in (200, 201), reply
        service.append(seconds)
        start = time.perf_counter()
        subprocess.run([harness.verifier()], input=body, capture_output=True, check=True)
        verifier.append(time.perf_counter() - start)
    return {"frames": int(reply["entry"]["frames"]), "score": summary["score"],
            "service_ms": round(statistics.median(service) * 1000, 1),
            "verifier_ms": round(statistics.median(verifier) * 1000, 1)}


def children(pid):
    """The processes that any thread of pid started."""
    found = []
    for task in pathlib.Path(f"/proc/{pid}/task").glob("*"):
        try:
            found += [int(p) for p in (task / "children").read_text().split()]
        except OSError:
            pass
    return found


def verifier_killed(folder, database):
    """A verifier killed (SIGKILL) half-way through a replay of a long game."""
    endless = pathlib.Path(folder) / "endless.txt"
    endless.write_text("name Endless\nrepeat forever\nwait 1000\nend\n")
    about = json.loads(subprocess.run([harness.verifier(), "--describe", "--script",
                                       str(endless)], capture_output=True, check=True).stdout)
    frames = 20_000_000
    body = (f'brumvik-recording 2\nseed 1\ndifficulty 0\nscript "endless" {about["hash"]}\n'
            f"frames {frames}\ninputs\n0*{frames}\nend\n").encode()
    with harness.Server(database, "--script", str(endless), "--max-frames", str(frames),
                        "--no-default-campaign") as server:
        result = {}
        worker = threading.Thread(target=lambda: result.update(
            reply=post(server.port, body, 0)))
        worker.start()
        killed = None
        deadline = time.monotonic() + 20
        while killed is None and time.monotonic() < deadline:
            for pid in children(server.process.pid):
                time.sleep(0.3)  # well into the replay
                os.kill(pid, signal.SIGKILL)
                killed = pid
                break
            time.sleep(0.01)
        worker.join(60)
        status, reply, seconds = result["reply"]
        board = server.get(f"/api/v1/boards/{about['hash']}/0").json()
        return {"killed_pid": killed is not None, "status": status,
                "answer": reply.get("result") or reply.get("code"),
                "entries_on_board": board["total"], "seconds": round(seconds, 2)}


def hostile_flood(port, good, seconds=10, flooders=16):
    """Flooders from other loopback addresses send forged, broken and oversized
    recordings while one honest client submits real games."""
    body, score = good[0]
    forged = body.replace(b"\ninputs\n", b"\ninputs\n1 ")
    hostile = [(b"x" * (2 << 20), 0), (b"brumvik-recording 2\n" + b"#" * 1000, 0),
               (forged, score), (body, score + 100), (b"\xff\xfe" * 5000, 1)]
    stop = time.monotonic() + seconds
    counts = {}
    lock = threading.Lock()

    def flood(n):
        source = f"127.0.{1 + n // 200}.{2 + n % 200}"
        i = 0
        while time.monotonic() < stop:
            data, claim = hostile[i % len(hostile)]
            i += 1
            try:
                status = post(port, data, claim, source, timeout=30)[0]
            except OSError:
                status = "connection error"
            with lock:
                counts[status] = counts.get(status, 0) + 1

    honest = []
    with concurrent.futures.ThreadPoolExecutor(flooders) as pool:
        for n in range(flooders):
            pool.submit(flood, n)
        i = 0
        while time.monotonic() < stop:
            data, claim = good[i % len(good)]
            i += 1
            status, _, took = post(port, data, claim, "127.0.0.250")
            honest.append((status, took))
            time.sleep(0.5)
    ok = [took for status, took in honest if status in (200, 201)]
    statuses = {}
    for status, _ in honest:
        statuses[status] = statuses.get(status, 0) + 1
    return {"seconds": seconds, "flooders": flooders, "hostile_answers": counts,
            "honest_answers": statuses,
            "honest_median_ms": round(statistics.median(ok) * 1000, 1) if ok else None}


def acknowledged_survive(folder, database, cluster, games):
    """Submissions under way while the database is restarted (PostgreSQL) or the
    server is killed and started again (SQLite): every acknowledged one is kept."""
    server = harness.Server(database, "--submissions-per-minute", "100000").start()
    acknowledged, failed = [], 0
    lock = threading.Lock()

    def submit(game):
        nonlocal failed
        status, reply = None, {}
        for _ in range(50):  # a client tries again while the server is away
            try:
                status, reply, _ = post(server.port, *game, timeout=30)
                break
            except OSError:
                time.sleep(0.1)
        with lock:
            if status in (200, 201):
                acknowledged.append(reply["entry"]["id"])
            else:
                failed += 1
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        futures = [pool.submit(submit, game) for game in games]
        time.sleep(0.1)
        if cluster:
            cluster.stop("fast")
            cluster.start()
        else:
            os.killpg(server.process.pid, signal.SIGKILL)
            server.process.wait()
            server.start()
        concurrent.futures.wait(futures, 120)
    server.stop()
    server.start()
    missing = [i for i in acknowledged
               if server.get(f"/api/v1/entries/{i}").status != 200]
    server.stop()
    return {"what": "database restarted" if cluster else "server killed and restarted",
            "submitted": len(games), "acknowledged": len(acknowledged), "refused_or_cut": failed,
            "acknowledged_missing": len(missing)}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--postgres", action="store_true")
    p.add_argument("--count", type=int, default=200)
    p.add_argument("--clients", type=int, default=8)
    p.add_argument("--workers", type=int, default=2)
    p.add_argument("--ticks", type=int, default=3600, help="frames of each load game")
    p.add_argument("--faults", action="store_true")
    p.add_argument("--seconds", type=float, default=300, help="stop after this long")
    args = p.parse_args()
    deadline = time.monotonic() + args.seconds
    folder = tempfile.mkdtemp()
    cluster = harness.Postgres().init().start() if args.postgres else None
    databases = iter(range(1, 100))

    def database():
        n = next(databases)
        return cluster.new_database(f"load{n}") if cluster else f"{folder}/load{n}.sqlite3"

    try:
        games = recordings(folder, args.count, args.ticks)
        out = {"database": "postgresql" if cluster else "sqlite", "workers": args.workers,
               "cores": os.cpu_count(), "frames_per_game": args.ticks}
        with harness.Server(database(), "--workers", str(args.workers),
                            "--submissions-per-minute", "100000") as server:
            out["load"] = throughput(server.port, games, args.clients, deadline)
            out["twenty_minute_game"] = long_game_latency(server.port, folder)
        if args.faults:
            out["verifier_killed"] = verifier_killed(folder, database())
            out["restart"] = acknowledged_survive(folder, database(), cluster, games)
            with harness.Server(database(), "--submissions-per-minute", "60") as server:
                out["hostile_flood"] = hostile_flood(server.port, games[:20])
        print(json.dumps(out, indent=2))
    finally:
        if cluster:
            cluster.drop()


if __name__ == "__main__":
    main()
