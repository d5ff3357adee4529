#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Agent steps per second of brumvik.env's vector environment stepped whole
(step) and in EnvPool's asynchronous mode (batch_size of num_envs returned by
each recv, sent back at once), with a stand-in policy that costs the caller's
thread some work per batch, as a network's forward pass does.

    BRUMVIK_ENV_LIBRARY=build/release/env/libbrumvik_env.so /usr/bin/python3 bench/env_async_bench.py

The median of --runs runs of --seconds each is printed for each mode.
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

WEIGHTS = np.random.default_rng(0).standard_normal((309, 512)).astype(np.float32)


def policy(obs):
    """A layer's worth of work per observation, then an action from it."""
    return (np.abs(obs @ WEIGHTS).sum(-1) * 100).astype(np.int64) % 54


def rate(envs, seconds):
    start, steps = time.perf_counter(), 0
    if envs.batch_size == envs.num_envs:
        obs, _ = envs.reset(seed=0)
        while time.perf_counter() - start < seconds:
            obs, *_ = envs.step(policy(obs))
            steps += envs.num_envs
    else:
        envs.async_reset(seed=0)
        while time.perf_counter() - start < seconds:
            obs, _, _, _, info = envs.recv()
            envs.send(policy(obs), info["env_id"])
            steps += len(obs)
    return steps / (time.perf_counter() - start)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--envs", type=int, default=256)
    p.add_argument("--threads", type=int, default=4)
    p.add_argument("--batch-size", type=int, default=64)
    p.add_argument("--seconds", type=float, default=1.0)
    p.add_argument("--runs", type=int, default=5)
    args = p.parse_args()
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; {args.envs} "
          f"environments on {args.threads} threads")
    for name, batch_size in [("step (whole batch)", None), (f"async, batches of {args.batch_size}",
                                                             args.batch_size)]:
        envs = BrumvikVectorEnv(args.envs, threads=args.threads, seed=0, batch_size=batch_size,
                                copy=False)
        rates = [rate(envs, args.seconds) for _ in range(args.runs)]
        envs.close()
        print(f"{name:24s} {statistics.median(rates):12,.0f} agent steps/s "
              f"({min(rates):,.0f} .. {max(rates):,.0f})", flush=True)


if __name__ == "__main__":
    main()
