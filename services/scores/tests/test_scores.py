# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-scores from the outside: a real server, verifier and database.

With BRUMVIK_SCORES_POSTGRES=1 every test runs on PostgreSQL (a throwaway
cluster) instead of SQLite.
"""
import hashlib
import os
import pathlib
import re
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import harness
from harness import CAMPAIGN_HASH, Server

TOKEN = "correct horse battery staple 42"


def inputs_and_rest(text):
    head, rest = text.split("\ninputs\n", 1)
    return head, rest


def change_input(text, index):
    """The recording with one input token's mask changed (left toggled)."""
    head, rest = inputs_and_rest(text)
    lines = rest.split("\n")
    tokens = lines[index // 16].split(" ")
    mask, star, run = tokens[index % 16].partition("*")
    tokens[index % 16] = str(int(mask) ^ 1) + star + run
    lines[index // 16] = " ".join(tokens)
    return head + "\ninputs\n" + "\n".join(lines)


def change_checkpoint(text, index):
    head, rest = text.split("\ncheckpoints ", 1)
    interval, hashes = rest.split("\n", 1)
    words = hashes.split(" ", index + 1)
    words[index] = format(int(words[index], 16) ^ 1, "016x")
    return head + "\ncheckpoints " + interval + "\n" + " ".join(words), int(interval) * (index + 1)


def with_header_line(text, line):
    first, rest = text.split("\n", 1)
    return first + "\n" + line + "\n" + rest


class ScoresTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.dir = pathlib.Path(cls.folder.name)
        cls.databases = harness.Databases(cls.dir)
        cls.addClassCleanup(cls.databases.drop)  # also when the rest of the set-up fails
        cls.best = harness.BEST_GAME.read_bytes()
        cls.best_summary = harness.replay_summary(harness.BEST_GAME)
        cls.bot, _ = harness.bot_game(cls.dir, 1, ticks=7200)
        (cls.dir / "bot.txt").write_bytes(cls.bot)
        cls.bot_summary = harness.replay_summary(cls.dir / "bot.txt")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def server(self, *options, **kw):
        return Server(self.databases.new(), *options, **kw)

    def assertRefused(self, reply, code, status=422):
        if reply.status is None and status == 413:
            return None  # the upload cut short by the server: refused by its size all the same
        self.assertEqual((reply.status, reply.json()["code"]), (status, code), reply.body)
        return reply.json()

    def board(self, server):
        return server.get(f"/api/v1/boards/{CAMPAIGN_HASH}/0").json()

    def test_ranks_games_with_the_scores_their_replays_reach(self):
        with self.server() as server:
            best = server.submit(self.best, self.best_summary["score"], player="agent",
                                 wave=self.best_summary["waves"])
            self.assertEqual(best.status, 201, best.body)
            bot = server.submit(self.bot, self.bot_summary["score"], player="bot")
            self.assertEqual(bot.status, 201, bot.body)
            self.assertEqual(bot.json()["entry"]["rank"], 1)
            self.assertEqual(best.json()["entry"]["wave"], self.best_summary["waves"])
            self.assertEqual(best.json()["entry"]["seconds"],
                             round(self.best_summary["game_seconds"], 2))
            board = self.board(server)
            self.assertEqual([(e["player"], e["score"], e["rank"]) for e in board["entries"]],
                             [("bot", self.bot_summary["score"], 1),
                              ("agent", self.best_summary["score"], 2)])

            # The same game again, written differently, is the same entry.
            again = server.submit(self.best.replace(b"\ninputs\n", b"\n# again\ninputs\n"),
                                  self.best_summary["score"], player="copycat")
            self.assertEqual(again.status, 200, again.body)
            self.assertFalse(again.json()["new"])
            self.assertEqual(again.json()["entry"]["id"], best.json()["entry"]["id"])
            self.assertEqual(again.json()["entry"]["player"], "agent")
            self.assertEqual(self.board(server)["total"], 2)

            # Anyone can download an entry and replay it to the same score.
            entry = server.get(f"/api/v1/entries/{best.json()['entry']['id']}").json()
            download = server.get(entry["recording"])
            self.assertEqual(download.status, 200)
            path = self.dir / "download.txt"
            path.write_bytes(download.body)
            self.assertEqual(harness.replay_summary(path)["score"], self.best_summary["score"])

            listed = server.get("/api/v1/boards").json()["boards"]
            self.assertEqual([(b["script"]["hash"], b["difficulty"], b["entries"]) for b in listed],
                             [(CAMPAIGN_HASH, 0, 2)])

            # Entries outlive the server.
            server.stop()
            server.start()
            self.assertEqual(self.board(server)["total"], 2)

    def test_ranks_a_steered_game_and_refuses_one_whose_target_moved(self):
        steered = harness.STEERED_GAME.read_text()
        score = harness.replay_summary(harness.STEERED_GAME)["score"]
        self.assertGreater(score, 0)
        moved = steered.replace("\nsteering\n389,491 ", "\nsteering\n389,492 ", 1)
        self.assertNotEqual(moved, steered)
        with self.server() as server:
            self.assertRefused(server.submit(moved.encode(), score), "checkpoint-mismatch")
            reply = server.submit(steered.encode(), score, player="thumb")
            self.assertEqual(reply.status, 201, reply.body)
            self.assertEqual(reply.json()["entry"]["score"], score)

    def test_migrations_run_once_and_a_newer_schema_is_not_touched(self):
        database = self.databases.new()
        migrate = [str(harness.SERVICE), "migrate", "--database", database]
        for _ in range(2):
            done = subprocess.run(migrate, capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stdout), (0, "schema version 1\n"), done.stderr)
        sys.path.insert(0, str(harness.SERVICE.parent))
        from brumvik_scores.store import Store
        store = Store(database)
        store.run(lambda c: c.execute("INSERT INTO schema_migrations VALUES (99, 'later')"))
        store.close()
        done = subprocess.run(migrate, capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("schema version 99", done.stderr)

    def test_servers_share_nothing_but_the_database(self):
        database = self.databases.new()
        with Server(database) as one, Server(database) as two:
            self.assertEqual(one.submit(self.best, self.best_summary["score"]).status, 201)
            self.assertEqual(two.submit(self.bot, self.bot_summary["score"]).status, 201)
            again = two.submit(self.best, self.best_summary["score"])
            self.assertEqual((again.status, again.json()["new"]), (200, False))
            self.assertEqual([e["score"] for e in self.board(one)["entries"]],
                             [self.bot_summary["score"], self.best_summary["score"]])

    def test_refuses_what_does_not_replay_to_its_claim(self):
        bot, best = self.bot.decode(), self.best.decode()
        score = self.bot_summary["score"]
        checkpoint_changed, checkpoint_frame = change_checkpoint(bot, 3)
        finished = bot.index("\nend")
        cases = [
            # (what, recording, claimed score, code, status)
            ("an input changed", change_input(bot, 40), score, "checkpoint-mismatch", 422),
            ("a checkpoint changed", checkpoint_changed, score, "checkpoint-mismatch", 422),
            ("a claimed score raised", bot, score + 100, "claim-mismatch", 422),
            ("a rewind", with_header_line(bot, "rewinds 2 300 1200"), score, "rewound", 422),
            ("a rewind, format 3", with_header_line(bot, "rewinds 1 50").replace(
                "brumvik-recording 2", "brumvik-recording 3"), score, "rewound", 422),
            ("cut short", with_header_line(bot, 'interrupted "SIGINT"'), score, "unfinished",
             422),
            ("another script", bot.replace(CAMPAIGN_HASH, "0123456789abcdef"), score,
             "unknown-script", 422),
            ("not a recording", "hello\n", 0, "malformed", 422),
            ("a broken input", bot.replace("\ninputs\n", "\ninputs\n1x2 "), score, "malformed",
             422),
            ("too long a game", re.sub(r"frames \d+", "frames 99999999", bot), score,
             "too-large", 413),
            ("too many bytes", bot[:finished] + "\n# " + "x" * (1 << 20) + bot[finished:],
             score, "too-large", 413),
        ]
        with self.server() as server:
            for what, text, claim, code, status in cases:
                with self.subTest(what):
                    self.assertRefused(server.submit(text.encode(), claim), code, status)
            refusal = self.assertRefused(server.submit(change_input(bot, 40).encode(), score),
                                         "checkpoint-mismatch")
            self.assertRegex(refusal["reason"], r"^checkpoint mismatch at frame \d+: state hash "
                             r"recorded [0-9a-f]{16}, replay gives [0-9a-f]{16}")
            refusal = self.assertRefused(server.submit(checkpoint_changed.encode(), score),
                                         "checkpoint-mismatch")
            self.assertEqual(refusal["frame"], checkpoint_frame)
            refusal = self.assertRefused(server.submit(bot.encode(), score + 100),
                                         "claim-mismatch")
            self.assertEqual(refusal["verified_score"], score)

            # Without checkpoints the replay itself tells: the changed game
            # ends sooner or scores otherwise.
            changed = server.submit(change_input(best, 5).encode(), self.best_summary["score"])
            self.assertIn(changed.json()["code"], ("ended-early", "claim-mismatch"), changed.body)

            # Inputs past the end of the game claim frames it never played.
            longer = self.bot_game_over_plus(5)
            self.assertRefused(server.submit(longer[0], longer[1]), "ended-early")

            for query in ("", "?score=abc", "?score=-1", "?score=1&wave=x",
                          "?score=1&player=" + "x" * 33, "?score=1&player=%07"):
                with self.subTest(query=query):
                    reply = harness.call(server.base, "POST", "/api/v1/submissions" + query, bot.encode())
                    self.assertRefused(reply, "malformed", 400)
            self.assertEqual(self.board(server)["total"], 0)

    def bot_game_over_plus(self, extra):
        """A whole bot game (to game over) with extra frames after its end."""
        if not hasattr(type(self), "_whole"):
            type(self)._whole = harness.bot_game(self.dir, 7)
        body, summary = type(self)._whole
        text = body.decode()
        frames = int(re.search(r"frames (\d+)", text).group(1))
        self.assertEqual(frames // 60, (frames + extra) // 60, "pick fewer extra frames")
        text = text.replace(f"frames {frames}", f"frames {frames + extra}")
        text = text.replace("\ncheckpoints", f"\n0*{extra}\ncheckpoints")
        return text.encode(), summary["score"]

    def test_limits_time_concurrency_and_rate(self):
        endless = self.dir / "endless.txt"
        endless.write_text("name Endless\nrepeat forever\nwait 1000\nend\n")
        about = subprocess.run([harness.verifier(), "--describe", "--script", str(endless)],
                               capture_output=True, check=True, text=True).stdout
        script_hash = re.search(r'"hash":"([0-9a-f]{16})"', about).group(1)
        frames = 50_000_000
        slow = (f'brumvik-recording 2\nseed 1\ndifficulty 0\nscript "endless" {script_hash}\n'
                f"frames {frames}\ninputs\n0*{frames}\nend\n").encode()
        with self.server("--script", str(endless), "--max-frames", str(frames),
                         "--verify-seconds", "1", "--concurrent", "1", "--queue-seconds", "0.2",
                         "--submissions-per-minute", "4") as server:
            self.assertIn(script_hash, [s["hash"] for s in
                                        server.get("/api/v1/scripts").json()["scripts"]])
            replies = {}
            worker = threading.Thread(target=lambda: replies.update(slow=server.submit(slow, 0)))
            worker.start()
            time.sleep(0.5)  # the slow replay has the one verifier for a second at least
            busy = server.submit(self.best, self.best_summary["score"])
            worker.join()
            self.assertRefused(replies["slow"], "too-slow")
            self.assertRefused(busy, "busy", 503)
            self.assertEqual(busy.headers["Retry-After"], "5")
            for _ in range(4):
                last = server.submit(self.best, self.best_summary["score"])
            self.assertRefused(last, "rate-limited", 429)
            self.assertEqual(server.get("/api/v1/health").status, 200)

    def test_a_verifier_that_dies_is_retried_and_never_ranks(self):
        real = harness.verifier()
        for deaths, status in ((1, 201), (2, 503)):
            with self.subTest(deaths=deaths):
                folder = pathlib.Path(tempfile.mkdtemp(dir=self.dir))
                wrapper = folder / "dying-verifier"
                # Killed mid-replay for the first `deaths` runs, then a real one.
                wrapper.write_text(
                    f'#!/bin/sh\ncase "$1" in --describe) exec "{real}" "$@";; esac\n'
                    f'for n in $(seq {deaths}); do\n'
                    f'  if [ ! -e "{folder}/died$n" ]; then : > "{folder}/died$n"; '
                    f'kill -9 $$; fi\ndone\nexec "{real}" "$@"\n')
                wrapper.chmod(wrapper.stat().st_mode | stat.S_IXUSR)
                with self.server(verifier_program=str(wrapper)) as server:
                    reply = server.submit(self.bot, self.bot_summary["score"])
                    self.assertEqual(reply.status, status, reply.body)
                    if status == 503:
                        self.assertRefused(reply, "verifier-failed", 503)
                    self.assertEqual(self.board(server)["total"], 1 if status == 201 else 0)

    def test_only_the_administrator_removes_entries(self):
        digest = hashlib.sha256(TOKEN.encode()).hexdigest()
        made = subprocess.run([str(harness.SERVICE), "hash-token"], input=TOKEN + "\n",
                              capture_output=True, text=True, check=True).stdout.strip()
        self.assertEqual(made, digest)
        with self.server(env={"BRUMVIK_SCORES_ADMIN_TOKEN_SHA256": digest}) as server:
            entry = server.submit(self.best, self.best_summary["score"]).json()["entry"]
            path = f"/api/v1/entries/{entry['id']}"
            for headers in ({}, {"Authorization": "Bearer wrong"},
                            {"Authorization": "Basic " + TOKEN}, {"Authorization": digest}):
                with self.subTest(headers=headers):
                    self.assertRefused(harness.call(server.base, "DELETE", path, headers=headers),
                                       "forbidden", 403)
            removed = harness.call(server.base, "DELETE", path,
                                   headers={"Authorization": "Bearer " + TOKEN})
            self.assertEqual(removed.status, 200, removed.body)
            self.assertEqual(self.board(server)["total"], 0)
            self.assertEqual(server.get(path + "/recording").status, 404)
            self.assertRefused(server.submit(self.best, self.best_summary["score"]), "removed",
                               409)
            self.assertNotIn(TOKEN, server.output())
        with self.server() as server:  # no token configured: nobody removes
            entry = server.submit(self.best, self.best_summary["score"]).json()["entry"]
            reply = harness.call(server.base, "DELETE", f"/api/v1/entries/{entry['id']}",
                                 headers={"Authorization": "Bearer " + TOKEN})
            self.assertRefused(reply, "forbidden", 403)

    def test_requests_reach_no_files_and_cors_names_its_origins(self):
        with self.server("--origin", "http://game.example") as server:
            for path in ("/api/v1/entries/..%2F..%2Fetc%2Fpasswd/recording",
                         "/api/v1/entries/0/recording", "/api/v1/entries/99999999999999999999",
                         "/api/v1/boards/..%2F..%2Fetc/0", f"/api/v1/boards/{CAMPAIGN_HASH}/x",
                         "/api/v1/boards/0123456789abcdef/0"):
                with self.subTest(path=path):
                    self.assertIn(server.get(path).status, (400, 404))
            allowed = server.get("/api/v1/boards", headers={"Origin": "http://game.example"})
            self.assertEqual(allowed.headers["Access-Control-Allow-Origin"], "http://game.example")
            other = server.get("/api/v1/boards", headers={"Origin": "http://evil.example"})
            self.assertIsNone(other.headers["Access-Control-Allow-Origin"])

    @unittest.skipUnless(os.environ.get("BRUMVIK_SCORES_POSTGRES"), "PostgreSQL only")
    def test_survives_a_database_restart(self):
        with self.server() as server:
            first = server.submit(self.best, self.best_summary["score"])
            self.assertEqual(first.status, 201, first.body)
            self.databases.cluster.stop()
            self.databases.cluster.start()
            second = server.submit(self.bot, self.bot_summary["score"])
            self.assertEqual(second.status, 201, second.body)
            self.assertEqual(self.board(server)["total"], 2)


if __name__ == "__main__":
    unittest.main()
