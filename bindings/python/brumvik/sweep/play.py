# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""A task of a sweep: one batch of games played in this process."""

from .native import Script

_scripts = {}  # parsed once per process, by hash


def _script(source):
    script = _scripts.get(source.hash)
    if script is None:
        script = _scripts[source.hash] = Script(source.text, source.label)
    return script


def play_batch(batch):
    """(batch index, [game record], [life lost record]) of every game of the batch."""
    script = _script(batch.script)
    games, lives = [], []
    for seed in batch.seeds:
        game, lost = script.play_bot_game(seed, batch.difficulty, batch.tick_limit)
        key = {"script": batch.script.label, "script_hash": batch.script.hash,
               "difficulty": batch.difficulty, "seed": seed}
        games.append({**key, "pilot": batch.pilot, **game})
        for number, life in enumerate(lost, 1):
            then = life.pop("difficulty")
            lives.append({**key, "life": number, "difficulty_then": then, **life})
    return batch.index, games, lives
