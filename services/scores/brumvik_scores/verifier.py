# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Checks a submission: first its header here, then its replay in a separate
verifier process under limits on CPU time, memory, files and size.

Only the scripts this server was configured with are ever played: a recording
names its script by name and hash, the hash picks one of them, and the
verifier is handed that script's file, never a name from the recording.
"""
import json
import re
import shutil
import signal
import subprocess

HASH = re.compile(rb"[0-9a-f]{16}")
MAGIC = b"brumvik-recording"
EXIT_OUT_OF_MEMORY = 3


class Refusal(Exception):
    """A submission that is not ranked, and why."""

    def __init__(self, code, reason, status=422, **details):
        super().__init__(reason)
        self.code, self.reason, self.status, self.details = code, reason, status, details

    def body(self):
        return {"result": "refused", "code": self.code, "reason": self.reason, **self.details}


class VerifierFailed(Exception):
    """The verifier gave no verdict (it crashed or was killed): nothing is known."""


class Script:
    def __init__(self, name, title, hash_, path):
        self.name, self.title, self.hash, self.path = name, title, hash_, path

    def public(self):
        return {"name": self.name, "title": self.title, "hash": self.hash}


def header_lines(body):
    """The header's lines as lists of words, up to the `inputs` line."""
    for line in body.split(b"\n"):
        words = line.split()
        if not words or words[0].startswith(b"#"):
            continue
        if words == [b"inputs"]:
            return
        yield words


def check_header(body, scripts, max_frames):
    """The checks that need no replay; returns the script to play."""
    lines = header_lines(body)
    first = next(lines, None)
    if not first or first[0] != MAGIC or len(first) != 2 or not first[1].isdigit():
        raise Refusal("malformed", "not a brumvik recording: expected 'brumvik-recording "
                      "VERSION' on the first line")
    script = None
    for words in lines:
        key = words[0]
        if key == b"rewinds":
            count = words[1].decode("ascii", "replace") if len(words) > 1 else "?"
            if count != "0":
                frames = b" ".join(words[2:12]).decode("ascii", "replace")
                times = "once" if count == "1" else f"{count} times"
                raise Refusal("rewound", f"the game was rewound ({times}, from frames "
                              f"{frames}); only games played straight through are ranked")
        elif key == b"script" and len(words) >= 3:
            if not HASH.fullmatch(words[-1]):
                raise Refusal("malformed", "the script line lacks the script's 16-digit hash")
            script = scripts.get(words[-1].decode())
            if script is None:
                raise Refusal("unknown-script", "the recording was played on script "
                              f"{words[-1].decode()}, which this server does not rank")
        elif key == b"frames" and len(words) == 2 and words[1].isdigit():
            if int(words[1]) > max_frames:
                raise Refusal("too-large", f"the game lasts {int(words[1])} frames; this "
                              f"server takes at most {max_frames}", status=413)
    if script is None:
        raise Refusal("malformed", "the header names no script")
    return script


class Verifier:
    def __init__(self, program, seconds, memory_mb, max_bytes, max_frames):
        self.program = program
        self.seconds = seconds
        self.memory = memory_mb << 20
        self.max_bytes = max_bytes
        self.max_frames = max_frames
        self.prlimit = shutil.which("prlimit") or "/usr/bin/prlimit"

    def command(self, *arguments):
        cpu = max(1, int(self.seconds + 0.999))
        memory = self.memory or "unlimited"  # 0: none (sanitizer builds reserve terabytes)
        return [self.prlimit, f"--cpu={cpu}:{cpu + 1}", f"--as={memory}", "--fsize=0",
                "--core=0", "--nofile=32", "--", self.program, *arguments]

    def describe(self, path):
        """The name, title and hash of a script file (None: the campaign), and
        the hashes of the campaign's earlier editions, whose recordings the
        verifier plays as well."""
        arguments = ["--describe"] + (["--script", path] if path else [])
        done = subprocess.run(self.command(*arguments), capture_output=True, timeout=30,
                              env={}, cwd="/")
        if done.returncode != 0:
            raise RuntimeError(f"{path or 'the campaign'}: {done.stderr.decode(errors='replace')}")
        about = json.loads(done.stdout)
        return Script(about["name"], about["title"], about["hash"], path), about.get("editions", [])

    def replay(self, script, body):
        """The verifier's verdict on one recording: a dict for a verified
        game, a Refusal raised for a refused one, VerifierFailed if none."""
        arguments = ["--max-bytes", str(self.max_bytes), "--max-frames", str(self.max_frames)]
        if script.path:
            arguments += ["--script", script.path]
        process = subprocess.Popen(self.command(*arguments), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, env={},
                                   cwd="/", close_fds=True)
        try:
            out, err = process.communicate(body, timeout=self.seconds * 2 + 1)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            raise Refusal("too-slow", f"the replay took longer than {self.seconds * 2 + 1:g} "
                          "seconds") from None
        status = process.returncode
        if status == -signal.SIGXCPU:
            raise Refusal("too-slow", f"the replay needed more than {self.seconds:g} seconds "
                          "of processor time")
        if status == EXIT_OUT_OF_MEMORY:
            raise Refusal("too-large", "the replay needs more memory than this server allows",
                          status=413)
        if status != 0:
            raise VerifierFailed(f"verifier exit status {status}: "
                                 f"{err.decode(errors='replace')[:200]}")
        try:
            verdict = json.loads(out)
        except ValueError:
            raise VerifierFailed("the verifier's answer was not JSON") from None
        if verdict.get("result") != "verified":
            details = {k: v for k, v in verdict.items() if k not in ("result", "code", "reason")}
            raise Refusal(verdict.get("code", "refused"), verdict.get("reason", ""), **details)
        return verdict
