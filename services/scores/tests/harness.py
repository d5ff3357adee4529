# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""What the service's tests, load test and fault runs share: a server started
as its users start it, a throwaway PostgreSQL cluster, and recordings."""
import contextlib
import json
import os
import pathlib
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[2]
SERVICE = HERE.parent / "brumvik-scores"
BEST_GAME = ROOT / "examples" / "agents" / "best_game.txt"
STEERED_GAME = ROOT / "game" / "tests" / "data" / "steered-game.rec"  # flown by a finger (format 4)
# The edition of the built-in campaign the agents' best game was played on,
# which the bot's games here play too, so that both share one board.
CAMPAIGN_HASH = "6fc2e164f2833821"
CAMPAIGN_EDITION = ROOT / "game" / "campaigns" / "earlier" / "default-2.txt"
POSTGRES_BIN = pathlib.Path("/usr/lib/postgresql/15/bin")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def program(variable, name):
    path = os.environ.get(variable)
    if path:
        return path
    for preset in ("dev", "release"):
        candidate = ROOT / "build" / preset / name
        if candidate.is_file():
            return str(candidate)
    raise RuntimeError(f"set {variable} to the {name.split('/')[-1]} program")


def verifier():
    return program("BRUMVIK_SCORES_VERIFY", "services/scores/brumvik-scores-verify")


def sim():
    return program("BRUMVIK_SIM", "hosts/sim/brumvik-sim")


def bot_game(folder, seed, ticks=None):
    """A recording of the bot playing, with checkpoints."""
    path = pathlib.Path(folder) / f"bot-{seed}-{ticks}.txt"
    command = [sim(), "--seed", str(seed), "--script", str(CAMPAIGN_EDITION), "--record", str(path)]
    if ticks:
        command += ["--ticks", str(ticks)]
    out = subprocess.run(command + ["--summary", "json"], check=True, capture_output=True)
    summary = json.loads(out.stdout)
    return path.read_bytes(), summary


def replay_summary(path):
    out = subprocess.run([sim(), "--replay", str(path), "--summary", "json"], check=True,
                         capture_output=True)
    return json.loads(out.stdout)


class Reply:
    def __init__(self, status, body, headers):
        self.status, self.body, self.headers = status, body, headers

    def json(self):
        return json.loads(self.body)


def call(base, method, path, body=None, headers=None, timeout=60):
    request = urllib.request.Request(base + path, data=body, method=method,
                                     headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=timeout) as reply:
            return Reply(reply.status, reply.read(), reply.headers)
    except urllib.error.HTTPError as error:
        return Reply(error.code, error.read(), error.headers)
    except urllib.error.URLError as error:
        # A server that refuses a body by its declared size may answer and close
        # before the client has sent it all; the answer is then often lost.
        if isinstance(error.reason, (BrokenPipeError, ConnectionResetError)):
            return Reply(None, b"", {})
        raise
    except (BrokenPipeError, ConnectionResetError):
        return Reply(None, b"", {})


class Server:
    """brumvik-scores in a process of its own on a loopback port."""

    def __init__(self, database, *options, verifier_program=None, env=None):
        self.port = free_port()
        self.base = f"http://127.0.0.1:{self.port}"
        self.command = [str(SERVICE), "--database", database, "--port", str(self.port),
                        "--verifier", verifier_program or verifier(), "--log-level", "warning",
                        *options]
        if os.environ.get("BRUMVIK_SANITIZE"):  # its shadow memory outgrows any address limit
            self.command += ["--verify-memory-mb", "0"]
        self.env = dict(os.environ, **(env or {}))
        self.process = None

    def start(self):
        if getattr(self, "log", None):
            self.log.close()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(self.command, env=self.env, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("brumvik-scores stopped: " + self.output())
            try:
                if call(self.base, "GET", "/api/v1/health", timeout=2).status == 200:
                    return self
            except OSError:
                pass
            time.sleep(0.05)
        raise RuntimeError("brumvik-scores did not answer: " + self.output())

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def submit(self, body, score, **query):
        query["score"] = score
        text = "&".join(f"{k}={urllib.parse.quote(str(v))}" for k, v in query.items())
        return call(self.base, "POST", f"/api/v1/submissions?{text}", body,
                    {"Content-Type": "text/plain"})

    def get(self, path, **kw):
        return call(self.base, "GET", path, **kw)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        self.log.close()


class Postgres:
    """A throwaway PostgreSQL cluster on a loopback port. The server refuses
    to run as root, so as root it runs as `nobody`."""

    def __init__(self):
        self.port = free_port()
        self.as_user = ["runuser", "-u", "nobody", "--"] if os.geteuid() == 0 else []
        self.folder = tempfile.mkdtemp(prefix="brumvik-scores-pg-")
        if self.as_user and not self.reachable():
            # A private TMPDIR (as CI's is) hides the folder from `nobody`.
            shutil.rmtree(self.folder)
            self.folder = tempfile.mkdtemp(prefix="brumvik-scores-pg-", dir="/tmp")
            self.reachable()
        self.url = f"postgresql://postgres@127.0.0.1:{self.port}/postgres"

    def run(self, *command):
        subprocess.run(self.as_user + list(command), check=True, capture_output=True)

    def init(self):
        self.run(str(POSTGRES_BIN / "initdb"), "-D", f"{self.folder}/data", "-A", "trust",
                 "-U", "postgres")
        return self

    def start(self):
        self.run(str(POSTGRES_BIN / "pg_ctl"), "-D", f"{self.folder}/data", "-w", "-o",
                 f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1",
                 "-l", f"{self.folder}/log", "start")
        return self

    def reachable(self):
        os.chmod(self.folder, 0o755)
        shutil.chown(self.folder, "nobody")
        return subprocess.run(self.as_user + ["test", "-w", self.folder]).returncode == 0

    def new_database(self, name):
        subprocess.run(["psql", "-q", "-h", "127.0.0.1", "-p", str(self.port), "-U", "postgres",
                        "-c", f"CREATE DATABASE {name}"], check=True, capture_output=True)
        return f"postgresql://postgres@127.0.0.1:{self.port}/{name}"

    def stop(self, mode="fast"):
        self.run(str(POSTGRES_BIN / "pg_ctl"), "-D", f"{self.folder}/data", "-w", "-m", mode,
                 "stop")

    def drop(self):
        with contextlib.suppress(subprocess.CalledProcessError):
            self.stop("immediate")
        shutil.rmtree(self.folder, ignore_errors=True)


class Databases:
    """A fresh database for each server of a test: an SQLite file, or with
    BRUMVIK_SCORES_POSTGRES=1 a database in one throwaway PostgreSQL cluster."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.cluster = Postgres().init().start() if os.environ.get("BRUMVIK_SCORES_POSTGRES") else None
        self.count = 0

    def new(self):
        self.count += 1
        if self.cluster:
            return self.cluster.new_database(f"scores{self.count}")
        return str(self.folder / f"scores{self.count}.sqlite3")

    def drop(self):
        if self.cluster:
            self.cluster.drop()
