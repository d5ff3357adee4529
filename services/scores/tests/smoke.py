#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Against a running brumvik-scores (smoke.py BASE_URL): the agents' best game
and a whole seeded bot game are ranked with the scores brumvik-sim --replay
gives, and the same games tampered with are refused with the reason."""
import pathlib
import sys
import tempfile

import harness
import test_scores


def main(base):
    server = harness.Server.__new__(harness.Server)
    server.base = base
    folder = pathlib.Path(tempfile.mkdtemp())
    bot, _ = harness.bot_game(folder, 1)
    games = {"best game": harness.BEST_GAME.read_bytes(), "bot game, seed 1": bot}
    for name, body in games.items():
        (folder / "game.txt").write_bytes(body)
        expected = harness.replay_summary(folder / "game.txt")
        reply = server.submit(body, expected["score"], player=name)
        entry = reply.json()["entry"]
        assert reply.status in (200, 201) and entry["score"] == expected["score"], reply.body
        assert entry["wave"] == expected["waves"], reply.body
        print(f"{name}: ranked {entry['rank']} with {entry['score']} points, wave {entry['wave']}, "
              f"{entry['frames']} frames")
    text = bot.decode()
    score = int(harness.replay_summary(folder / "game.txt")["score"])
    tampered = {
        "one input changed": (test_scores.change_input(text, 40), score),
        "one checkpoint changed": (test_scores.change_checkpoint(text, 3)[0], score),
        "the claimed score raised": (text, score + 100),
        "a rewind": (test_scores.with_header_line(text, "rewinds 1 600"), score),
    }
    for name, (body, claim) in tampered.items():
        reply = server.submit(body.encode(), claim)
        assert reply.status == 422, reply.body
        print(f"{name}: refused, {reply.json()['code']}: {reply.json()['reason']}")


if __name__ == "__main__":
    main(sys.argv[1])
