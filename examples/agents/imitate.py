#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Learns to play like the bot pilot: behaviour cloning on the bot's
demonstrations, then DAgger (the learner plays, the bot labels every state
it reaches), PyTorch on CPU, on the feature observations of brumvik.env.

    BRUMVIK_ENV_LIBRARY=build/release/env/libbrumvik_env.so \\
        /usr/bin/python3 examples/agents/imitate.py --minutes 50 --out imitation-run

writes into --out: policy.pt, curve.json and learning_curve.png (per DAgger
round, how often the learner moves as the bot on its own states and the mean
score of its own games that ended, against states labelled),
evaluation.json (mean score of the learned policy, the bot, a PPO policy if
--ppo names one, random and do-nothing play, one game on each of the same
seeds) and best_game.txt, the recording of the learned policy's best
evaluation game (`brumvik-sim --replay best_game.txt` plays it).
`--evaluate-only` evaluates --out's policy.pt again; `--smoke` is the short
run of the test suite, which fails unless the cloned policy beats random.

The environment plays every game at difficulty 0 with sticky actions 0.25;
the actions are the game's input masks, and the policy chooses among the
ones the bot uses: fire always held, one of 17 moves (still, or eight
directions at full or slow speed) and one of three weapons, a head each.

Besides the 309 features the policy reads lookahead.py's values, computed
from the observations alone: for each of 33 candidate moves, what it would
run into over the next 18 frames and where it would leave the ship against
the enemy being lined up. The bot's move is a function of the last two
frames and the enemy it lines up; the look-ahead's memory tracks that enemy
and the enemies' motion between observations, which with frame skip 2 is
the motion over two frames, not the bot's last one.

DAgger as Ross, Gordon and Bagnell (2011) describe it: each round plays the
current policy, asks the expert for the action it would have taken in every
state visited, adds those pairs to one growing dataset and trains on all of
it.
"""

import argparse
import json
import os
import sys
import time
from pathlib import Path

_TORCH_THREADS = next((a.split("=")[1] for a in sys.argv if a.startswith("--torch-threads=")), "2")
os.environ.setdefault("OPENBLAS_NUM_THREADS", _TORCH_THREADS)

import numpy as np  # noqa: E402
import torch  # noqa: E402
from torch import nn  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bindings" / "python"))
from brumvik.env import FEATURES, BrumvikVectorEnv  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
import lookahead  # noqa: E402

# The game's input bits (brumvik_env.h): directions, fire, slow, weapon choices.
LEFT, UP, RIGHT, DOWN, FIRE, SLOW = 1, 2, 4, 8, 16, 32
WEAPONS = (64, 128, 256)  # spread, weave, twin
DIRECTIONS = (0, UP, UP | RIGHT, RIGHT, DOWN | RIGHT, DOWN, DOWN | LEFT, LEFT, UP | LEFT)
MOVES = 17  # still, then the eight directions at full speed, then at slow speed
DIFFICULTY, STICKY = 0, 0.25


def move_mask(move):
    if move == 0:
        return 0
    return DIRECTIONS[(move - 1) % 8 + 1] | (SLOW if move > 8 else 0)


MOVE_MASKS = np.array([move_mask(m) for m in range(MOVES)], dtype=np.int32)
WEAPON_MASKS = np.array(WEAPONS, dtype=np.int32)


def labels_of(masks):
    """The bot's input masks as (move, weapon) classes."""
    masks = np.asarray(masks, dtype=np.int32)
    direction = masks & (LEFT | UP | RIGHT | DOWN)
    index = np.zeros(len(masks), dtype=np.int64)
    for d, bits in enumerate(DIRECTIONS):
        index[direction == bits] = d
    move = np.where(index == 0, 0, index + np.where(masks & SLOW, 8, 0))
    weapon = np.where(masks & WEAPONS[0], 0, np.where(masks & WEAPONS[1], 1, 2))
    return move.astype(np.int64), weapon.astype(np.int64)


def masks_of(move, weapon):
    return MOVE_MASKS[move] | FIRE | WEAPON_MASKS[weapon]


class Policy(nn.Module):
    """The features and the look-ahead over the candidate moves (see
    lookahead.py), standardised by the first demonstrations' mean and spread,
    into an MLP; each candidate is then scored by a small network shared by
    all of them, reading its own look-ahead values, which candidate it is and
    the MLP's summary of the field; a move's logit gathers its candidates'
    scores (log-sum-exp: held for 18 frames, or for 4). A second head picks
    the weapon."""

    def __init__(self, hidden=256, plan_hidden=64, context=32):
        super().__init__()
        inputs = FEATURES + lookahead.INPUTS
        self.register_buffer("mean", torch.zeros(inputs))
        self.register_buffer("scale", torch.ones(inputs))
        self.body = nn.Sequential(nn.Linear(inputs, hidden), nn.ReLU(),
                                  nn.Linear(hidden, hidden), nn.ReLU())
        self.context = nn.Linear(hidden, context)
        self.direct = nn.Linear(hidden, lookahead.N_PLANS)
        self.plan = nn.Sequential(
            nn.Linear(lookahead.PLAN_VALUES + lookahead.N_PLANS + context, plan_hidden), nn.ReLU(),
            nn.Linear(plan_hidden, plan_hidden), nn.ReLU(), nn.Linear(plan_hidden, 1))
        self.weapon = nn.Linear(hidden, len(WEAPONS))
        gather = torch.full((lookahead.N_PLANS, MOVES), float("-inf"))
        gather[torch.arange(lookahead.N_PLANS), torch.tensor(lookahead.PLAN_MOVES)] = 0.0
        self.register_buffer("gather", gather)
        self.register_buffer("which", torch.eye(lookahead.N_PLANS))

    def standardise_by(self, inputs):
        x = torch.from_numpy(inputs.astype(np.float32))
        self.mean.copy_(x.mean(0))
        self.scale.copy_(1.0 / x.std(0).clamp(min=1e-3))

    def from_inputs(self, x):
        x = (x - self.mean) * self.scale
        h = self.body(x)
        b, p = len(x), lookahead.N_PLANS
        values = x[:, FEATURES:FEATURES + p * lookahead.PLAN_VALUES].reshape(b, p, -1)
        per_plan = torch.cat([values, self.which.expand(b, p, p),
                              self.context(h)[:, None, :].expand(b, p, -1)], -1)
        scores = self.plan(per_plan).squeeze(-1) + self.direct(h)
        move = torch.logsumexp(scores[:, :, None] + self.gather[None], 1)
        return move, self.weapon(h)

    def act(self, inputs):
        with torch.no_grad():
            move, weapon = self.from_inputs(torch.from_numpy(inputs))
        return masks_of(move.argmax(-1).numpy(), weapon.argmax(-1).numpy()).astype(np.int32)


class Sight:
    """The learner's inputs for a batch of environments: the features and
    their look-ahead, whose memory starts afresh for each new game (the
    frames-played feature falls back to 0)."""

    def __init__(self, n, frame_skip):
        self.lookahead = lookahead.Lookahead(n, frame_skip)
        self.played = None

    def __call__(self, obs):
        if self.played is not None:
            self.lookahead.reset_where(obs[:, 9] < self.played)
        self.played = obs[:, 9].copy()
        return np.concatenate([obs, self.lookahead(obs)], 1)


class Dataset:
    """The learner's inputs (float16) and the expert's classes, up to
    `capacity` pairs; past it, new pairs replace random old ones."""

    def __init__(self, capacity, seed):
        self.obs = np.zeros((capacity, FEATURES + lookahead.INPUTS), dtype=np.float16)
        self.move = np.zeros(capacity, dtype=np.int64)
        self.weapon = np.zeros(capacity, dtype=np.int64)
        self.size = self.seen = 0
        self.rng = np.random.default_rng(seed)

    def add(self, inputs, masks):
        move, weapon = labels_of(masks)
        n = len(inputs)
        free = min(n, len(self.obs) - self.size)
        at = np.concatenate([np.arange(self.size, self.size + free),
                             self.rng.integers(0, len(self.obs), n - free)]).astype(np.int64)
        self.obs[at], self.move[at], self.weapon[at] = inputs, move, weapon
        self.size += free
        self.seen += n

    def batch(self, n):
        i = self.rng.integers(0, self.size, n)
        return (torch.from_numpy(self.obs[i].astype(np.float32)), torch.from_numpy(self.move[i]),
                torch.from_numpy(self.weapon[i]))


def make_envs(n, threads, frame_skip, max_ticks, keep_inputs=False, actions="mask"):
    return BrumvikVectorEnv(n, threads=threads, frame_skip=frame_skip, max_ticks=max_ticks, seed=0,
                            sticky_probability=STICKY, start_difficulty=DIFFICULTY,
                            actions=actions, keep_inputs=keep_inputs,
                            expert=actions == "mask")


def collect(envs, sight, model, steps, data, keep, rng, expert_share=None):
    """Plays `steps` steps of every environment and adds a share `keep` of
    the states, labelled by the expert, to data. Environment i plays the
    expert's action with probability expert_share[i] on each step, else the
    model's (model None: the expert always). Returns the scores of the games
    that ended, by environment."""
    scores = [[] for _ in range(envs.num_envs)]
    share = np.ones(envs.num_envs) if model is None else np.asarray(expert_share)
    agreed = asked = 0
    for _ in range(steps):
        inputs = sight(envs.observations)
        expert = envs.expert_actions()
        chosen = rng.random(len(inputs)) < keep
        if chosen.any():
            data.add(inputs[chosen], expert[chosen])
        actions = expert
        if model is not None:
            own = model.act(inputs)
            alone = share == 0  # the learner's own states: how often it moves as the bot would
            agreed += int((labels_of(own[alone])[0] == labels_of(expert[alone])[0]).sum())
            asked += int(alone.sum())
            actions = np.where(rng.random(len(inputs)) < share, expert, own).astype(np.int32)
        _, _, terminated, truncated, info = envs.step(actions)
        for i in np.flatnonzero(terminated | truncated):
            scores[i].append(int(info["score"][i]))
    return scores, agreed / max(asked, 1)


WEAPON_WEIGHT = 0.5  # the weapon follows from the field simply; moves are what dodge


def train(model, optimiser, data, updates, minibatch):
    loss_sum = 0.0
    ce = nn.CrossEntropyLoss()
    for _ in range(updates):
        obs, move, weapon = data.batch(minibatch)
        move_logits, weapon_logits = model.from_inputs(obs)
        loss = ce(move_logits, move) + WEAPON_WEIGHT * ce(weapon_logits, weapon)
        optimiser.zero_grad()
        loss.backward()
        optimiser.step()
        loss_sum += loss.item()
    return loss_sum / max(updates, 1)


def evaluate(make_policy, seeds, args, frame_skip, actions, keep_best=False):
    """Score of one game on each seed; the best game's recording if asked.
    make_policy(envs) gives the policy for those games: obs -> actions."""
    envs = make_envs(len(seeds), args.env_threads, frame_skip, args.max_ticks,
                     keep_inputs=keep_best, actions=actions)
    envs.reset(seed=list(seeds))
    policy = make_policy(envs)
    scores = np.full(len(seeds), np.nan)
    best = (-1, None)
    while np.isnan(scores).any():
        _, _, terminated, truncated, info = envs.step(policy(envs.observations))
        for i in np.flatnonzero((terminated | truncated) & np.isnan(scores)):
            scores[i] = info["score"][i]
            if keep_best and scores[i] > best[0]:
                best = (scores[i], envs.recording(int(i)))
    envs.close()
    return scores, best[1]


def summary_of(scores):
    return {"mean": float(scores.mean()), "sd": float(scores.std()),
            "min": float(scores.min()), "max": float(scores.max())}


def ppo_policy(path):
    """A policy.pt of examples/agents/train.py, played by its own sampling."""
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    from train import ActorCritic
    model = ActorCritic(FEATURES, 54)
    model.load_state_dict(torch.load(path))

    def make(envs):
        generator = torch.Generator().manual_seed(7)

        def play(obs):
            with torch.no_grad():
                probs = torch.softmax(model(torch.from_numpy(obs))[0], -1)
            return torch.multinomial(probs, 1, generator=generator).squeeze(-1).numpy().astype(
                np.int32)
        return play
    return make


def learn(args, log):
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)
    model = Policy(args.hidden)
    optimiser = torch.optim.Adam(model.parameters(), lr=args.lr)
    data = Dataset(args.capacity, args.seed)
    envs = make_envs(args.envs, args.env_threads, args.frame_skip, args.max_ticks)
    sight = Sight(args.envs, args.frame_skip)
    envs.reset(seed=args.seed * 100_000)
    start = time.time()
    curve = []
    log(f"cloning: {args.clone_steps} expert steps of {args.envs} games")
    collect(envs, sight, None, args.clone_steps, data, args.keep, rng)
    model.standardise_by(data.obs[:data.size])
    loss = train(model, optimiser, data, args.clone_updates, args.minibatch)
    log(f"cloned on {data.size} pairs: loss {loss:.3f}  ({time.time() - start:.0f} s)")
    envs.reset(seed=args.seed * 100_000 + 1)
    # The first `monitors` environments play the learner alone, for the curve;
    # the rest mix in the expert's actions, less each round, so that the states
    # of later waves are labelled too while the learner cannot reach them yet.
    monitors = max(1, args.envs // 4)
    round_ = 0
    while time.time() - start < 60 * args.minutes and round_ < args.rounds:
        round_ += 1
        beta = max(args.least_expert, args.expert_decay ** round_)
        left = 1 - (time.time() - start) / (60 * args.minutes)
        for group in optimiser.param_groups:  # down to a tenth by the end
            group["lr"] = args.lr * max(0.1, left)
        share = np.where(np.arange(args.envs) < monitors, 0.0, beta)
        by_env, agreement = collect(envs, sight, model, args.round_steps, data, args.keep, rng,
                                    share)
        scores = [s for i in range(monitors) for s in by_env[i]]
        loss = train(model, optimiser, data, args.round_updates, args.minibatch)
        mean = float(np.mean(scores)) if scores else float("nan")
        curve.append((data.seen, mean, len(scores), time.time() - start, agreement))
        log(f"round {round_:3d}  expert share {beta:.2f}  pairs {data.size:8d} (seen {data.seen:9d})  "
            f"loss {loss:.3f}  moves as the bot {agreement:.3f}  learner games {len(scores):3d} "
            f"mean score {mean:9.0f}  ({time.time() - start:.0f} s)")
        torch.save(model.state_dict(), args.out / "policy.pt")
        (args.out / "curve.json").write_text(json.dumps(curve))
    envs.close()
    return model, curve, time.time() - start, data.seen


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--out", type=Path, default=Path("imitation-run"))
    p.add_argument("--minutes", type=float, default=45, help="wall-time budget for DAgger")
    p.add_argument("--rounds", type=int, default=1000)
    p.add_argument("--envs", type=int, default=64)
    p.add_argument("--env-threads", type=int, default=2)
    p.add_argument("--torch-threads", type=int, default=2, help="give as --torch-threads=N")
    p.add_argument("--frame-skip", type=int, default=2)
    p.add_argument("--max-ticks", type=int, default=108000, help="frames per game (30 minutes)")
    p.add_argument("--clone-steps", type=int, default=4000, help="expert steps before DAgger")
    p.add_argument("--clone-updates", type=int, default=4000)
    p.add_argument("--round-steps", type=int, default=1000)
    p.add_argument("--round-updates", type=int, default=800)
    p.add_argument("--expert-decay", type=float, default=0.95, help="expert share: decay^round")
    p.add_argument("--least-expert", type=float, default=0.1, help="expert share at least")
    p.add_argument("--keep", type=float, default=0.25, help="share of visited states labelled")
    p.add_argument("--capacity", type=int, default=2_000_000)
    p.add_argument("--minibatch", type=int, default=1024)
    p.add_argument("--hidden", type=int, default=256)
    p.add_argument("--lr", type=float, default=5e-4)
    p.add_argument("--eval-seeds", type=int, default=50)
    p.add_argument("--ppo", type=Path, help="a policy.pt of train.py to evaluate beside")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--smoke", action="store_true", help="a short cloning run; fails unless it beats random")
    p.add_argument("--evaluate-only", action="store_true", help="evaluate --out's policy.pt again")
    args = p.parse_args()
    if args.smoke:
        args.minutes, args.rounds = 0, 0
        args.envs, args.clone_steps, args.clone_updates, args.keep = 32, 1000, 600, 0.5
        args.capacity, args.eval_seeds, args.max_ticks = 200_000, 8, 12000
    torch.set_num_threads(int(args.torch_threads))
    args.out.mkdir(parents=True, exist_ok=True)
    log_file = open(args.out / ("evaluate.log" if args.evaluate_only else "train.log"), "w")

    def log(line):
        print(line, flush=True)
        log_file.write(line + "\n")
        log_file.flush()

    if args.evaluate_only:
        model = Policy(args.hidden)
        model.load_state_dict(torch.load(args.out / "policy.pt"))
        curve = [tuple(c) for c in json.loads((args.out / "curve.json").read_text())]
        before = json.loads((args.out / "evaluation.json").read_text())
        seconds, seen = before["training_seconds"], before["labelled_pairs"]
    else:
        model, curve, seconds, seen = learn(args, log)
        torch.save(model.state_dict(), args.out / "policy.pt")
        (args.out / "curve.json").write_text(json.dumps(curve))

    seeds = list(range(1_000_000, 1_000_000 + args.eval_seeds))  # never trained on
    rng = np.random.default_rng(12345)
    fs = args.frame_skip
    def learned(envs):
        sight = Sight(envs.num_envs, fs)
        return lambda obs: model.act(sight(obs))

    def bot(envs):
        return lambda obs: envs.expert_actions()

    policies = [("learned", learned, fs, "mask"), ("bot", bot, fs, "mask")]
    if fs != 1 and not args.smoke:  # the bot as it plays, deciding every frame
        policies.append(("bot-every-frame", bot, 1, "mask"))
    if args.ppo:  # as it was trained: four frames a step
        policies.append(("ppo", ppo_policy(args.ppo), 4, "discrete"))
    policies += [("random", lambda envs: lambda obs: rng.integers(0, 54, len(obs)).astype(np.int32),
                  fs, "discrete"),
                 ("do-nothing", lambda envs: lambda obs: np.zeros(len(obs), dtype=np.int32), fs,
                  "discrete")]
    results, best = {}, None
    for name, policy, frame_skip, actions in policies:
        scores, recording = evaluate(policy, seeds, args, frame_skip, actions,
                                     keep_best=name == "learned")
        best = recording if name == "learned" else best
        results[name] = summary_of(scores)
        log(f"{name:10s} mean score {scores.mean():9.1f} (sd {scores.std():8.1f}) over "
            f"{len(seeds)} seeds")
    (args.out / "best_game.txt").write_text(best)
    summary = {"frame_skip": args.frame_skip, "sticky_probability": STICKY,
               "start_difficulty": DIFFICULTY, "max_ticks": args.max_ticks,
               "seeds": [seeds[0], seeds[-1]], "labelled_pairs": seen,
               "training_seconds": round(seconds, 1), "scores": results,
               "learned_over_bot": results["learned"]["mean"] / max(results["bot"]["mean"], 1e-9),
               "learned_over_random": results["learned"]["mean"] / max(results["random"]["mean"], 1e-9)}
    (args.out / "evaluation.json").write_text(json.dumps(summary, indent=2) + "\n")
    log(json.dumps(summary))

    if curve:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        x = np.array([c[0] for c in curve]) / 1e6
        fig, (top, ax) = plt.subplots(2, 1, figsize=(7, 6), sharex=True,
                                      gridspec_kw={"height_ratios": [1, 2]})
        top.plot(x, [c[4] for c in curve], color="tab:blue")
        top.set_ylabel("moves as the bot")
        top.set_title(f"brumvik: imitating the bot (frame skip {args.frame_skip}, sticky {STICKY})")
        ended = [(c[0] / 1e6, c[1]) for c in curve if c[2] > 0]
        ax.plot([e[0] for e in ended], [e[1] for e in ended], "o-", ms=3,
                label="learner's own games ended in the round (mean)")
        for name, style in [("bot", "-"), ("random", "--")]:
            ax.axhline(results[name]["mean"], ls=style, color="tab:green" if name == "bot" else "tab:red",
                       label=f"{name} (evaluation)")
        ax.axhline(results["bot"]["mean"] / 2, ls=":", color="tab:green", label="half the bot")
        ax.axhline(results["learned"]["mean"], ls="-.", color="tab:blue", label="learned (evaluation)")
        ax.set_xlabel("states labelled by the bot (millions)")
        ax.set_ylabel("score per game")
        ax.legend(fontsize=8)
        fig.tight_layout()
        fig.savefig(args.out / "learning_curve.png", dpi=110)

    if args.smoke and not results["learned"]["mean"] > results["random"]["mean"]:
        log("the cloned policy does not beat random play")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
