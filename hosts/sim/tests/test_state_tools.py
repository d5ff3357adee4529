# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-sim's state tools: --diff of two saves, --synctest, replays that check themselves."""
import os
import re
import struct
import tempfile
import unittest
import zlib

from test_sim import sim

HERE = os.path.dirname(os.path.abspath(__file__))
CROWDED = os.path.join(HERE, "data", "crowded.txt")
DIVERGED = 3

SAVE_SIZE = 16 + 128 * 20 + 128 * 40 + 24 * 4 + 4 + 36
ENEMY_BULLETS_AT = 16 + 128 * 20


def save_bytes(edits=(), version=1):
    """A save of a fresh world, with (offset, struct format, value) edits, sealed."""
    body = bytearray(SAVE_SIZE)
    body[0:12] = b"BRMV" + struct.pack("<HHI", version, 0, SAVE_SIZE)
    for at, fmt, value in edits:
        struct.pack_into(fmt, body, at, value)
    crc = zlib.crc32(body[16:], zlib.crc32(body[:12]))
    struct.pack_into("<I", body, 12, crc)
    return bytes(body)


class StateToolsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def test_diff_names_the_first_differing_value_and_counts_them(self):
        vx17 = ENEMY_BULLETS_AT + 17 * 40 + 20
        a = self.write("a.sav", save_bytes([(vx17, "<d", 3.0999999999999996)]))
        b = self.write("b.sav", save_bytes([(vx17, "<d", 3.1), (ENEMY_BULLETS_AT + 99 * 40 + 36, "<i", 4)]))
        done = sim("--diff", a, b, check=False)
        self.assertEqual(done.returncode, DIVERGED, done.stderr)
        self.assertEqual(done.stdout,
                         "2 values differ; the first: enemy bullet 17 vx: 3.0999999999999996 vs 3.1\n")
        same = sim("--diff", a, a, check=False)
        self.assertEqual((same.returncode, same.stdout), (0, "the saves hold the same state\n"))

    def test_diff_refuses_what_is_not_an_intact_save_naming_the_file(self):
        good = self.write("good.sav", save_bytes())
        corrupt = bytearray(save_bytes())
        corrupt[3000] ^= 1
        cases = [
            ("short.sav", save_bytes()[:100], "short.sav: truncated (100 bytes; a save has 7832)"),
            ("v2.sav", save_bytes(version=2), "v2.sav: format version 2; this library reads version 1"),
            ("corrupt.sav", bytes(corrupt), "corrupt.sav: the save is corrupted"),
            ("text.sav", b"hello\n", "text.sav: truncated (6 bytes"),
            ("huge.sav", bytes(2 << 20), "huge.sav: is larger than 1048576 bytes, not a save"),
        ]
        for name, data, message in cases:
            with self.subTest(name=name):
                bad = self.write(name, data)
                done = sim("--diff", good, bad, check=False)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)
                self.assertEqual(done.stdout, "")
        missing = sim("--diff", good, self.path("none.sav"), check=False)
        self.assertEqual(missing.returncode, 2)
        self.assertIn("cannot read", missing.stderr)

    def test_every_file_read_is_a_bounded_regular_file(self):
        """Devices, FIFOs, folders and empty files where a save, recording or
        script is expected are refused by name, never read without end."""
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        empty = self.write("empty", b"")
        good = self.write("good.sav", save_bytes())
        not_regular = "is not a regular file (a device, FIFO or socket)"
        cases = [
            (["--diff", "/dev/zero", "/dev/zero"], "/dev/zero: " + not_regular),
            (["--diff", good, fifo], fifo + ": " + not_regular),
            (["--diff", good, empty], empty + ": is empty, not a save"),
            (["--diff", good, self.dir.name], self.dir.name + ": is a folder, not a file"),
            (["--replay", "/dev/zero"], "/dev/zero: " + not_regular),
            (["--replay", fifo], fifo + ": " + not_regular),
            (["--replay", empty], empty + ": is empty"),
            (["--script", "/dev/zero"], "/dev/zero: " + not_regular),
            (["--script", fifo], fifo + ": " + not_regular),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = sim(*args, check=False)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr)

    def test_synctest_passes_with_the_enemy_bullet_array_full(self):
        done = sim("--synctest", "--seed", 1, "--script", CROWDED, "--ticks", 900)
        self.assertRegex(done.stdout, r"synctest passed: 900 frames.* 128 enemy bullets in flight")

    def test_replay_checks_its_checkpoints(self):
        record = self.path("r.txt")
        sim("--seed", 9, "--ticks", 1300, "--record", record)
        done = sim("--replay", record)
        self.assertIn("replay verified: all 21 checkpoints match", done.stderr)
        with open(record) as f:
            text = f.read()
        lines = text.split("\n")
        at = lines.index("checkpoints 60") + 1
        words = lines[at].split()
        words[2] = "%016x" % (int(words[2], 16) ^ 1)  # the checkpoint of frame 180 lies
        lines[at] = " ".join(words)
        lying = self.path("lying.txt")
        with open(lying, "w") as f:
            f.write("\n".join(lines))
        # Checked before the run where the run writes as it goes, while it
        # plays otherwise: either way the same message, and nothing written.
        for output in (["--record", self.path("again.txt")], ["--svg", self.path("end.svg")], []):
            with self.subTest(output=output):
                done = sim("--replay", lying, *output, check=False)
                self.assertEqual(done.returncode, DIVERGED)
                self.assertIn("the checkpoint of frame 180 does not match the recording (2 "
                              "checkpoints before it matched)", done.stderr)
                self.assertEqual(done.stdout, "")
                if output:
                    self.assertFalse(os.path.exists(output[1]), "nothing is written")
        # A checkpoint cut short is bad input, named by file and line.
        words[2] = words[2][:9]
        lines[at] = " ".join(words)
        with open(lying, "w") as f:
            f.write("\n".join(lines))
        done = sim("--replay", lying, check=False)
        self.assertEqual(done.returncode, 2)
        self.assertRegex(done.stderr, re.escape(lying) + r":\d+: expected a state hash of 16 hex digits")


if __name__ == "__main__":
    unittest.main()
