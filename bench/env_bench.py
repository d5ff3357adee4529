#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Agent steps per second through brumvik.env's vector environment, from
Python: random actions, frame-skip 4, sticky actions 0.25 (the defaults).

    BRUMVIK_ENV_LIBRARY=build/release/env/libbrumvik_env.so /usr/bin/python3 bench/env_bench.py

Each configuration is measured in several runs of a fixed number of steps
after a warm-up; the median run is reported, with the fastest and slowest,
and the load average of the machine at the start, since others' work on a
shared machine only ever slows these figures down. "Per CPU-second" divides
the steps by the process's CPU time (every thread's), what each busy core
gave; "vs first" sets it against the first thread count's (1 by default).
"""

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "bindings" / "python"))
from brumvik.env import BrumvikVectorEnv  # noqa: E402


def measure(observation, threads, envs_per_thread, seconds, runs, frame_stack):
    n = threads * envs_per_thread
    env = BrumvikVectorEnv(n, threads=threads, observation=observation, frame_stack=frame_stack,
                           copy=False, seed=0)  # the arrays written in place: no copies measured
    env.reset(seed=0)
    actions = np.random.default_rng(0).integers(0, 54, (64, n)).astype(np.int32)
    # Steps per run, from a short trial, so that each run lasts about `seconds`.
    start = time.perf_counter()
    trial = 0
    while time.perf_counter() - start < 0.3:
        env.step(actions[trial % 64])
        trial += 1
    steps = max(1, int(trial / (time.perf_counter() - start) * seconds))
    rates, per_cpu = [], []
    for _ in range(runs):
        start, cpu = time.perf_counter(), time.process_time()
        for s in range(steps):
            env.step(actions[s % 64])
        rates.append(steps * n / (time.perf_counter() - start))
        per_cpu.append(steps * n / (time.process_time() - cpu))
    env.close()
    return n, rates, per_cpu


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--threads", default=f"1,{os.cpu_count()}",
                   help="comma-separated thread counts (default: 1 and every core)")
    p.add_argument("--envs-per-thread", type=int, default=64)
    p.add_argument("--seconds", type=float, default=2.0, help="length of one run")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--observations", default="features,pixels")
    p.add_argument("--frame-stack", type=int, default=1, help="pixel frames per observation")
    args = p.parse_args()
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores "
          f"(1-minute, at the start)")
    print(f"{'observation':12s} {'threads':>7s} {'envs':>6s} {'agent steps/s':>14s} "
          f"{'frames/s':>12s} {'slowest .. fastest run':>26s} {'per CPU-second':>15s} "
          f"{'vs first':>8s}")
    for observation in args.observations.split(","):
        first = None  # the first thread count's rate per CPU-second
        for threads in (int(t) for t in args.threads.split(",")):
            n, rates, per_cpu = measure(observation, threads, args.envs_per_thread, args.seconds,
                               args.runs, args.frame_stack if observation == "pixels" else 1)
            median, cpu = statistics.median(rates), statistics.median(per_cpu)
            first = first or cpu
            print(f"{observation:12s} {threads:7d} {n:6d} {median:14,.0f} {4 * median:12,.0f} "
                  f"{min(rates):12,.0f} .. {max(rates):11,.0f} "
                  f"{cpu:15,.0f} {100 * cpu / first:7.0f}%", flush=True)


if __name__ == "__main__":
    main()
