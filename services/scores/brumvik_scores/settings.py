# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The service's settings: chosen by whoever runs it, never by a request."""
import dataclasses
import json
import os
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[3]
VERIFIER_NAME = "brumvik-scores-verify"


def find_verifier():
    for preset in ("release", "dev"):
        candidate = ROOT / "build" / preset / "services" / "scores" / VERIFIER_NAME
        if candidate.is_file():
            return str(candidate)
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        candidate = pathlib.Path(folder) / VERIFIER_NAME
        if candidate.is_file():
            return str(candidate)
    return VERIFIER_NAME


@dataclasses.dataclass
class Settings:
    database: str = "scores.sqlite3"  # a file name, or postgresql://...
    host: str = "127.0.0.1"
    port: int = 8631
    workers: int = 1  # server processes
    verifier: str = ""
    scripts: list = dataclasses.field(default_factory=list)  # script files besides the campaign
    default_campaign: bool = True
    origins: list = dataclasses.field(default_factory=list)  # CORS: the pages that may call
    admin_token_sha256: str = ""  # hex; empty: nobody may remove entries
    max_bytes: int = 1 << 20  # a recording's size
    max_frames: int = 4 * 60 * 60 * 60  # four hours of play
    verify_seconds: float = 20.0  # CPU time of one verification
    verify_memory_mb: int = 512
    concurrent: int = max(1, (os.cpu_count() or 2) // 2)  # verifications at once, per process
    queue_seconds: float = 5.0  # how long a submission waits for a free verifier
    submissions_per_minute: int = 30  # per client address
    log_level: str = "info"

    def to_env(self):
        return json.dumps(dataclasses.asdict(self))

    @classmethod
    def from_env(cls, text):
        return cls(**json.loads(text))


ENV = "BRUMVIK_SCORES_SETTINGS"
