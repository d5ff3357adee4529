# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-scores [serve] [options] | hash-token | migrate [options]"""
import argparse
import hashlib
import os
import shutil
import sys

from . import settings as settings_module


def parser():
    defaults = settings_module.Settings()
    p = argparse.ArgumentParser(prog="brumvik-scores",
                                description="A leaderboard that replays every game before it "
                                            "ranks it.")
    p.add_argument("command", nargs="?", default="serve", choices=("serve", "hash-token", "migrate"),
                   help="serve (the default); hash-token: the SHA-256 of the administrator "
                        "token read from standard input; migrate: bring the database's schema "
                        "up to date and stop")
    p.add_argument("--database", default=os.environ.get("BRUMVIK_SCORES_DATABASE",
                                                        defaults.database),
                   help="an SQLite file (default %(default)s) or a postgresql:// URL "
                        "(env BRUMVIK_SCORES_DATABASE)")
    p.add_argument("--host", default=defaults.host, help="address to listen on (%(default)s)")
    p.add_argument("--port", type=int, default=int(os.environ.get("BRUMVIK_SCORES_PORT", defaults.port)),
                   help="(%(default)s; env BRUMVIK_SCORES_PORT)")
    p.add_argument("--workers", type=int, default=defaults.workers,
                   help="server processes (%(default)s)")
    p.add_argument("--verifier", default="", help="the brumvik-scores-verify program (default: "
                   "the build tree's, else PATH)")
    p.add_argument("--script", action="append", default=[], dest="scripts", metavar="FILE",
                   help="a wave script to rank games of, besides the built-in campaign "
                        "(repeatable)")
    p.add_argument("--no-default-campaign", action="store_false", dest="default_campaign",
                   help="do not rank games of the built-in campaign")
    p.add_argument("--origin", action="append", default=[], dest="origins",
                   help="a web page origin allowed to call the API (CORS; repeatable)")
    p.add_argument("--max-bytes", type=int, default=defaults.max_bytes)
    p.add_argument("--max-frames", type=int, default=defaults.max_frames)
    p.add_argument("--verify-seconds", type=float, default=defaults.verify_seconds,
                   help="processor time one replay may take (%(default)s)")
    p.add_argument("--verify-memory-mb", type=int, default=defaults.verify_memory_mb,
                   help="address space of one replay (%(default)s; 0: no limit)")
    p.add_argument("--concurrent", type=int, default=defaults.concurrent,
                   help="verifications at once in each server process (%(default)s)")
    p.add_argument("--queue-seconds", type=float, default=defaults.queue_seconds)
    p.add_argument("--submissions-per-minute", type=int, default=defaults.submissions_per_minute,
                   help="per client address (%(default)s)")
    p.add_argument("--log-level", default=defaults.log_level)
    return p


def main(argv=None):
    args = parser().parse_args(argv)
    if args.command == "hash-token":
        token = sys.stdin.readline().strip()
        if len(token) < 16:
            sys.exit("brumvik-scores: an administrator token has at least 16 characters")
        print(hashlib.sha256(token.encode()).hexdigest())
        return
    options = {k: v for k, v in vars(args).items() if k != "command"}
    options["admin_token_sha256"] = os.environ.get("BRUMVIK_SCORES_ADMIN_TOKEN_SHA256", "")
    if options["admin_token_sha256"]:
        try:
            if len(bytes.fromhex(options["admin_token_sha256"])) != 32:
                raise ValueError
        except ValueError:
            sys.exit("brumvik-scores: BRUMVIK_SCORES_ADMIN_TOKEN_SHA256 is 64 hex digits "
                     "(brumvik-scores hash-token makes it)")
    config = settings_module.Settings(**options)
    if not config.verifier:
        config.verifier = settings_module.find_verifier()
    # The verifier runs in "/" with an empty environment: name it by its full path.
    config.verifier = (os.path.abspath(config.verifier) if os.sep in config.verifier
                       else shutil.which(config.verifier) or config.verifier)
    config.scripts = [os.path.abspath(path) for path in config.scripts]
    if args.command == "migrate":
        from .store import Store
        try:
            print(f"schema version {Store(config.database).schema_version()}")
        except RuntimeError as error:
            sys.exit(f"brumvik-scores: {error}")
        return
    os.environ[settings_module.ENV] = config.to_env()
    import uvicorn
    uvicorn.run("brumvik_scores.app:create_app", factory=True, host=config.host, port=config.port,
                workers=config.workers, log_level=config.log_level, proxy_headers=False,
                server_header=False)


if __name__ == "__main__":
    main()
