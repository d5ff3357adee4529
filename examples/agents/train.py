#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Trains a policy for the reference game with PPO (PyTorch, CPU) on the
feature observations of brumvik.env, then compares it with a random and a
do-nothing policy over the same seeds.

    BRUMVIK_ENV_LIBRARY=build/release/env/libbrumvik_env.so \\
        /usr/bin/python3 examples/agents/train.py --minutes 25 --out agents-run

writes into --out: learning_curve.png (mean score of the episodes that ended,
against agent steps), policy.pt, evaluation.json (mean return of each policy
over seeds 0..N-1) and best_game.txt, the recording of the trained policy's
best evaluation game, which `brumvik-sim --replay best_game.txt` plays.
`--smoke` is a short run for the test suite: it checks that each update
lowers the loss on its own batch.

PPO as Schulman et al. (2017) describe it: clipped surrogate objective,
generalised advantage estimation, one network with a policy and a value head.
"""

import argparse
import json
import os
import sys
import time
from pathlib import Path

# BLAS threads as many as torch's (--torch-threads), unless the caller chose;
# read when numpy loads its BLAS, so set before the import.
_TORCH_THREADS = next((a.split("=")[1] for a in sys.argv if a.startswith("--torch-threads=")), "2")
os.environ.setdefault("OPENBLAS_NUM_THREADS", _TORCH_THREADS)

import numpy as np  # noqa: E402
import torch  # noqa: E402
from torch import nn  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bindings" / "python"))
from brumvik.env import BrumvikVectorEnv  # noqa: E402

REWARD_SCALE = 0.01    # 100 points a kill -> 1
DO_NOTHING = 0         # discrete action 0: no move, no fire


class ActorCritic(nn.Module):
    def __init__(self, features, actions, hidden=256):
        super().__init__()
        self.body = nn.Sequential(nn.Linear(features, hidden), nn.Tanh(),
                                  nn.Linear(hidden, hidden), nn.Tanh())
        self.policy = nn.Linear(hidden, actions)
        self.value = nn.Linear(hidden, 1)
        nn.init.orthogonal_(self.policy.weight, 0.01)
        nn.init.zeros_(self.policy.bias)

    def forward(self, obs):
        h = self.body(obs)
        return self.policy(h), self.value(h).squeeze(-1)


def make_envs(n, threads, max_ticks, life_penalty=0.0, keep_inputs=False):
    # copy=False: the observations array is written in place, and obs_t below
    # shares its memory.
    return BrumvikVectorEnv(n, threads=threads, max_ticks=max_ticks, life_penalty=life_penalty,
                            keep_inputs=keep_inputs, copy=False, seed=0)


def ppo(args, log):
    torch.manual_seed(args.seed)
    envs = make_envs(args.envs, args.env_threads, args.max_ticks, args.life_penalty)
    n_actions = envs.single_action_space.n
    model = ActorCritic(envs.single_observation_space.shape[0], n_actions)
    optimiser = torch.optim.Adam(model.parameters(), lr=args.lr, eps=1e-5)
    T, N = args.horizon, args.envs
    obs_buf = torch.zeros(T, N, envs.single_observation_space.shape[0])
    act_buf = torch.zeros(T, N, dtype=torch.long)
    logp_buf, val_buf, rew_buf, done_buf = (torch.zeros(T, N) for _ in range(4))
    valid_buf = torch.zeros(T, N)  # 0 where the step only started a new game
    obs, _ = envs.reset(seed=args.seed)
    obs_t = torch.from_numpy(obs)  # shares memory with the array the library writes
    restarting = np.zeros(N, dtype=bool)
    curve, finished, steps, iteration = [], [], 0, 0
    loss_drops = []
    start = time.time()
    generator = torch.Generator().manual_seed(args.seed)
    while True:
        if args.steps and steps >= args.steps:
            break
        if args.minutes and time.time() - start > 60 * args.minutes:
            break
        iteration += 1
        for t in range(T):
            with torch.no_grad():
                logits, value = model(obs_t)
                dist = torch.distributions.Categorical(logits=logits)
                action = dist.sample()
            obs_buf[t] = obs_t
            act_buf[t], logp_buf[t], val_buf[t] = action, dist.log_prob(action), value
            valid_buf[t] = torch.from_numpy(~restarting).float()
            _, reward, terminated, truncated, info = envs.step(action.numpy().astype(np.int32))
            rew_buf[t] = torch.from_numpy(reward * REWARD_SCALE)
            done = terminated | truncated
            # A truncated game would have gone on: its value stands in for the rest.
            done_buf[t] = torch.from_numpy(terminated.astype(np.float32))
            if truncated.any():
                with torch.no_grad():
                    _, v_next = model(obs_t)
                rew_buf[t] += args.gamma * v_next * torch.from_numpy(truncated.astype(np.float32))
                done_buf[t] += torch.from_numpy(truncated.astype(np.float32))
            for i in np.flatnonzero(done):
                finished.append(int(info["score"][i]))
            restarting = done
            steps += N
        with torch.no_grad():
            _, next_value = model(obs_t)
        # Generalised advantage estimation; a restart step has no action of
        # the agent's and so no advantage.
        adv = torch.zeros(T, N)
        last = torch.zeros(N)
        for t in reversed(range(T)):
            v_next = next_value if t == T - 1 else val_buf[t + 1]
            nonterminal = 1.0 - done_buf[t]
            delta = rew_buf[t] + args.gamma * v_next * nonterminal - val_buf[t]
            last = delta + args.gamma * args.lam * nonterminal * last
            adv[t] = last
        returns = adv + val_buf
        keep = valid_buf.reshape(-1) > 0
        b_obs = obs_buf.reshape(-1, obs_buf.shape[-1])[keep]
        b_act, b_logp = act_buf.reshape(-1)[keep], logp_buf.reshape(-1)[keep]
        b_adv, b_ret = adv.reshape(-1)[keep], returns.reshape(-1)[keep]
        b_adv = (b_adv - b_adv.mean()) / (b_adv.std() + 1e-8)
        epoch_losses = []
        for _ in range(args.epochs):
            order = torch.randperm(len(b_obs), generator=generator)
            losses = []
            for k in range(0, len(order), args.minibatch):
                idx = order[k:k + args.minibatch]
                logits, value = model(b_obs[idx])
                dist = torch.distributions.Categorical(logits=logits)
                ratio = torch.exp(dist.log_prob(b_act[idx]) - b_logp[idx])
                a = b_adv[idx]
                policy_loss = -torch.min(ratio * a, ratio.clamp(1 - args.clip, 1 + args.clip) * a).mean()
                value_loss = 0.5 * (value - b_ret[idx]).pow(2).mean()
                loss = policy_loss + args.value_coef * value_loss - args.entropy * dist.entropy().mean()
                optimiser.zero_grad()
                loss.backward()
                nn.utils.clip_grad_norm_(model.parameters(), 0.5)
                optimiser.step()
                losses.append(loss.item())
            epoch_losses.append(float(np.mean(losses)))
        loss_drops.append((epoch_losses[0], epoch_losses[-1]))
        recent = finished[-100:]
        if recent:
            curve.append((steps, float(np.mean(recent))))
        if iteration % args.log_every == 0 or args.smoke:
            log(f"iteration {iteration:5d}  steps {steps:9d}  {steps / (time.time() - start):7.0f} steps/s  "
                f"loss {epoch_losses[0]:+.4f} -> {epoch_losses[-1]:+.4f}  "
                f"episodes {len(finished):6d}  mean score (last 100) "
                f"{np.mean(recent) if recent else float('nan'):8.1f}")
    envs.close()
    return model, curve, loss_drops, steps, time.time() - start


def evaluate(policy, seeds, threads, max_ticks, keep_best=False):
    """Mean return (score: the default reward) of one game on each seed."""
    n = len(seeds)
    envs = make_envs(n, threads, max_ticks, keep_inputs=keep_best)
    obs, _ = envs.reset(seed=list(seeds))
    returns = np.full(n, np.nan)
    best = (-1, None)
    while np.isnan(returns).any():
        _, _, terminated, truncated, info = envs.step(policy(obs))
        for i in np.flatnonzero((terminated | truncated) & np.isnan(returns)):
            returns[i] = info["episode_return"][i]
            if keep_best and returns[i] > best[0]:
                best = (returns[i], envs.recording(int(i)))
    envs.close()
    return returns, best[1]


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--out", type=Path, default=Path("agents-run"))
    p.add_argument("--minutes", type=float, default=25, help="wall-time budget for training")
    p.add_argument("--steps", type=int, default=0, help="agent-step budget (0: none)")
    p.add_argument("--envs", type=int, default=64)
    p.add_argument("--env-threads", type=int, default=2)
    p.add_argument("--torch-threads", type=int, default=2, help="give as --torch-threads=N")
    p.add_argument("--horizon", type=int, default=128)
    p.add_argument("--epochs", type=int, default=4)
    p.add_argument("--minibatch", type=int, default=2048)
    p.add_argument("--lr", type=float, default=2.5e-4)
    p.add_argument("--gamma", type=float, default=0.99)
    p.add_argument("--lam", type=float, default=0.95)
    p.add_argument("--clip", type=float, default=0.2)
    p.add_argument("--value-coef", type=float, default=0.5)
    p.add_argument("--entropy", type=float, default=0.01)
    p.add_argument("--life-penalty", type=float, default=500, help="training only: points per life lost")
    p.add_argument("--max-ticks", type=int, default=36000, help="frames per game (10 minutes)")
    p.add_argument("--eval-seeds", type=int, default=100)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--log-every", type=int, default=10)
    p.add_argument("--smoke", action="store_true", help="a few updates; fails unless each lowers its loss")
    p.add_argument("--evaluate-only", action="store_true",
                   help="no training: evaluate --out's policy.pt again (and redraw its curve.json)")
    args = p.parse_args()
    if args.smoke:
        args.minutes, args.steps = 0, 4 * 16 * 32
        args.envs, args.horizon, args.minibatch, args.epochs = 16, 32, 128, 4
        args.env_threads = args.torch_threads = 1
        args.eval_seeds, args.max_ticks = 4, 2000
    torch.set_num_threads(args.torch_threads)
    args.out.mkdir(parents=True, exist_ok=True)
    log_file = open(args.out / ("evaluate.log" if args.evaluate_only else "train.log"), "w")

    def log(line):
        print(line, flush=True)
        log_file.write(line + "\n")

    if args.evaluate_only:
        model = ActorCritic(309, 54)
        model.load_state_dict(torch.load(args.out / "policy.pt"))
        curve_file = args.out / "curve.json"
        curve = [tuple(c) for c in json.loads(curve_file.read_text())] if curve_file.exists() else []
        trained_for = json.loads((args.out / "evaluation.json").read_text())
        steps, seconds, loss_drops = trained_for["agent_steps"], trained_for["training_seconds"], []
    else:
        model, curve, loss_drops, steps, seconds = ppo(args, log)
        torch.save(model.state_dict(), args.out / "policy.pt")
        (args.out / "curve.json").write_text(json.dumps(curve))

    def trained(obs):
        with torch.no_grad():
            logits = model(torch.from_numpy(obs))[0]
            return torch.distributions.Categorical(logits=logits).sample().numpy().astype(np.int32)

    torch.manual_seed(args.seed + 1)  # the trained policy's draws, the same on every evaluation
    rng = np.random.default_rng(12345)
    seeds = list(range(args.eval_seeds))
    threads = max(1, args.env_threads)
    results = {}
    best = None
    for name, policy in [("trained", trained),
                         ("random", lambda o: rng.integers(0, 54, len(o)).astype(np.int32)),
                         ("do-nothing", lambda o: np.full(len(o), DO_NOTHING, dtype=np.int32))]:
        returns, recording = evaluate(policy, seeds, threads, args.max_ticks, keep_best=name == "trained")
        best = recording if name == "trained" else best
        results[name] = {"mean": float(returns.mean()), "sd": float(returns.std()),
                         "min": float(returns.min()), "max": float(returns.max())}
        log(f"{name:10s} mean return {returns.mean():9.1f} (sd {returns.std():8.1f}) over {len(seeds)} seeds")
    (args.out / "best_game.txt").write_text(best)
    summary = {"agent_steps": steps, "training_seconds": round(seconds, 1), "seeds": len(seeds),
               "max_ticks": args.max_ticks, "returns": results,
               "trained_over_random": results["trained"]["mean"] / max(results["random"]["mean"], 1e-9)}
    (args.out / "evaluation.json").write_text(json.dumps(summary, indent=2) + "\n")
    log(json.dumps(summary))

    if curve:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        x, y = zip(*curve)
        fig, ax = plt.subplots(figsize=(7, 4))
        ax.plot(np.array(x) / 1e6, y, label="PPO, mean score of the last 100 games")
        ax.axhline(results["random"]["mean"], color="tab:red", ls="--", label="random policy")
        ax.axhline(results["do-nothing"]["mean"], color="tab:gray", ls=":", label="do-nothing policy")
        ax.set_xlabel("agent steps (millions; 4 frames each)")
        ax.set_ylabel("score per game")
        ax.set_title("brumvik: PPO on the feature observations")
        ax.legend()
        fig.tight_layout()
        fig.savefig(args.out / "learning_curve.png", dpi=110)

    if args.smoke:
        falling = [a > b for a, b in loss_drops]
        log(f"loss before -> after each update: {loss_drops}")
        if not all(falling):
            log("an update did not lower its loss")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
