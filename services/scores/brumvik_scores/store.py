# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Where entries live: SQLite by default (one file), PostgreSQL by URL.

Every statement is written once with '?' placeholders. The schema grows by
numbered migrations, each applied once and recorded in schema_migrations;
several servers may start against one PostgreSQL at the same time (an
advisory lock lets one migrate while the others wait).
"""
import contextlib
import datetime
import sqlite3
import threading
import time

# version -> (SQLite, PostgreSQL)
MIGRATIONS = {
    1: (
        """
        CREATE TABLE recordings (
            sha256 TEXT PRIMARY KEY,
            body BLOB NOT NULL,
            size INTEGER NOT NULL
        );
        CREATE TABLE entries (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            recording TEXT NOT NULL UNIQUE REFERENCES recordings(sha256),
            script_hash TEXT NOT NULL,
            script_name TEXT NOT NULL,
            difficulty INTEGER NOT NULL,
            seed TEXT NOT NULL,
            player TEXT NOT NULL,
            score INTEGER NOT NULL,
            wave INTEGER NOT NULL,
            frames INTEGER NOT NULL,
            game_over INTEGER NOT NULL,
            submitted_at TEXT NOT NULL,
            removed_at TEXT
        );
        CREATE INDEX entries_board ON entries (script_hash, difficulty, score DESC, id);
        """,
        """
        CREATE TABLE recordings (
            sha256 TEXT PRIMARY KEY,
            body BYTEA NOT NULL,
            size INTEGER NOT NULL
        );
        CREATE TABLE entries (
            id BIGSERIAL PRIMARY KEY,
            recording TEXT NOT NULL UNIQUE REFERENCES recordings(sha256),
            script_hash TEXT NOT NULL,
            script_name TEXT NOT NULL,
            difficulty INTEGER NOT NULL,
            seed TEXT NOT NULL,
            player TEXT NOT NULL,
            score INTEGER NOT NULL,
            wave INTEGER NOT NULL,
            frames INTEGER NOT NULL,
            game_over INTEGER NOT NULL,
            submitted_at TEXT NOT NULL,
            removed_at TEXT
        );
        CREATE INDEX entries_board ON entries (script_hash, difficulty, score DESC, id);
        """,
    ),
}
SCHEMA_VERSION = max(MIGRATIONS)

ENTRY_COLUMNS = ("id, recording, script_hash, script_name, difficulty, seed, player, score, "
                 "wave, frames, game_over, submitted_at, removed_at")


def now():
    return datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")


def as_entry(row):
    names = [c.strip() for c in ENTRY_COLUMNS.split(",")]
    entry = dict(zip(names, row))
    entry["game_over"] = bool(entry["game_over"])
    return entry


class Store:
    """One database; safe to share between threads."""

    def __init__(self, url):
        self.postgres = url.startswith(("postgresql://", "postgres://"))
        self.url = url
        if self.postgres:
            import psycopg2  # only a PostgreSQL server needs it
            import psycopg2.pool
            self._errors = (psycopg2.OperationalError, psycopg2.InterfaceError)
            self._integrity = psycopg2.IntegrityError
            self._pool = psycopg2.pool.ThreadedConnectionPool(0, 32, url)
        else:
            self._errors = ()
            self._integrity = sqlite3.IntegrityError
            self._local = threading.local()
        self.migrate()

    # Connections -------------------------------------------------------
    def _sqlite(self):
        connection = getattr(self._local, "connection", None)
        if connection is None:
            connection = sqlite3.connect(self.url, timeout=30, isolation_level=None,
                                         check_same_thread=False)
            connection.execute("PRAGMA journal_mode=WAL")
            connection.execute("PRAGMA synchronous=FULL")  # acknowledged means on disk
            connection.execute("PRAGMA foreign_keys=ON")
            self._local.connection = connection
        return connection

    @contextlib.contextmanager
    def transaction(self):
        """A cursor in one transaction, committed when the block ends."""
        if not self.postgres:
            connection = self._sqlite()
            cursor = connection.cursor()
            cursor.execute("BEGIN IMMEDIATE")
            try:
                yield Cursor(cursor, False)
                cursor.execute("COMMIT")
            except BaseException:
                cursor.execute("ROLLBACK")
                raise
            return
        connection = self._pool.getconn()
        broken = False
        try:
            with connection:
                with connection.cursor() as cursor:
                    yield Cursor(cursor, True)
        except self._errors:
            broken = True
            raise
        finally:
            self._pool.putconn(connection, close=broken or connection.closed != 0)

    def run(self, work, attempts=20):
        """work(cursor) in a transaction; a lost PostgreSQL connection (a
        restart) is retried on a fresh one for a few seconds."""
        for attempt in range(attempts):
            try:
                with self.transaction() as cursor:
                    return work(cursor)
            except self._errors:
                if attempt + 1 == attempts:
                    raise
                time.sleep(min(0.05 * (attempt + 1), 0.5))

    def close(self):
        if self.postgres:
            self._pool.closeall()
        elif getattr(self._local, "connection", None) is not None:
            self._local.connection.close()
            self._local.connection = None

    # Schema ------------------------------------------------------------
    def migrate(self):
        def work(cursor):
            if self.postgres:
                cursor.execute("SELECT pg_advisory_xact_lock(7231)")
            cursor.execute("CREATE TABLE IF NOT EXISTS schema_migrations "
                           "(version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)")
            cursor.execute("SELECT version FROM schema_migrations")
            done = {row[0] for row in cursor.fetchall()}
            for version in sorted(MIGRATIONS):
                if version in done:
                    continue
                sql = MIGRATIONS[version][1 if self.postgres else 0]
                for statement in filter(str.strip, sql.split(";")):
                    cursor.execute(statement)
                cursor.execute("INSERT INTO schema_migrations VALUES (?, ?)", (version, now()))
            cursor.execute("SELECT MAX(version) FROM schema_migrations")
            return cursor.fetchone()[0]
        newest = self.run(work)
        if newest > SCHEMA_VERSION:
            raise RuntimeError(f"the database has schema version {newest}; this server knows "
                               f"up to {SCHEMA_VERSION}: run a newer brumvik-scores")
        return newest

    def schema_version(self):
        def work(cursor):
            cursor.execute("SELECT MAX(version) FROM schema_migrations")
            return cursor.fetchone()[0]
        return self.run(work)

    # Entries -----------------------------------------------------------
    def add(self, sha256, body, verdict, player):
        """Stores a verified game once: (entry, True) if it is new, (entry,
        False) if the same recording was already there."""
        def work(cursor):
            cursor.execute("INSERT INTO recordings (sha256, body, size) VALUES (?, ?, ?) "
                           "ON CONFLICT (sha256) DO NOTHING",
                           (sha256, cursor.binary(body), len(body)))
            cursor.execute(
                "INSERT INTO entries (recording, script_hash, script_name, difficulty, seed, "
                "player, score, wave, frames, game_over, submitted_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (recording) DO NOTHING",
                (sha256, verdict["script_hash"], verdict["script_name"], verdict["difficulty"],
                 verdict["seed"], player, verdict["score"], verdict["wave"], verdict["frames"],
                 int(verdict["over"]), now()))
            added = cursor.rowcount == 1
            cursor.execute(f"SELECT {ENTRY_COLUMNS} FROM entries WHERE recording = ?", (sha256,))
            return as_entry(cursor.fetchone()), added
        return self.run(work)

    def entry(self, entry_id):
        def work(cursor):
            cursor.execute(f"SELECT {ENTRY_COLUMNS} FROM entries WHERE id = ?", (entry_id,))
            row = cursor.fetchone()
            return as_entry(row) if row else None
        return self.run(work)

    def rank(self, entry):
        """1 for the best on its board; equal scores rank by who came first."""
        def work(cursor):
            cursor.execute(
                "SELECT COUNT(*) FROM entries WHERE script_hash = ? AND difficulty = ? "
                "AND removed_at IS NULL AND (score > ? OR (score = ? AND id < ?))",
                (entry["script_hash"], entry["difficulty"], entry["score"], entry["score"],
                 entry["id"]))
            return cursor.fetchone()[0] + 1
        return self.run(work)

    def board(self, script_hash, difficulty, limit, offset):
        def work(cursor):
            cursor.execute(
                f"SELECT {ENTRY_COLUMNS} FROM entries WHERE script_hash = ? AND difficulty = ? "
                "AND removed_at IS NULL ORDER BY score DESC, id LIMIT ? OFFSET ?",
                (script_hash, difficulty, limit, offset))
            rows = [as_entry(row) for row in cursor.fetchall()]
            cursor.execute("SELECT COUNT(*) FROM entries WHERE script_hash = ? AND "
                           "difficulty = ? AND removed_at IS NULL", (script_hash, difficulty))
            return rows, cursor.fetchone()[0]
        return self.run(work)

    def boards(self):
        def work(cursor):
            cursor.execute("SELECT script_hash, difficulty, COUNT(*), MAX(score) FROM entries "
                           "WHERE removed_at IS NULL GROUP BY script_hash, difficulty "
                           "ORDER BY script_hash, difficulty")
            return cursor.fetchall()
        return self.run(work)

    def recording(self, entry_id):
        def work(cursor):
            cursor.execute("SELECT r.body FROM entries e JOIN recordings r "
                           "ON r.sha256 = e.recording WHERE e.id = ? AND e.removed_at IS NULL",
                           (entry_id,))
            row = cursor.fetchone()
            return bytes(row[0]) if row else None
        return self.run(work)

    def remove(self, entry_id):
        """Takes an entry off its board for good: the same recording is not
        ranked again. False if there was no such entry on a board."""
        def work(cursor):
            cursor.execute("UPDATE entries SET removed_at = ? WHERE id = ? AND removed_at IS NULL",
                           (now(), entry_id))
            return cursor.rowcount == 1
        return self.run(work)


class Cursor:
    """A DB-API cursor that takes '?' placeholders on either database."""

    def __init__(self, cursor, postgres):
        self._cursor = cursor
        self._postgres = postgres

    def execute(self, sql, parameters=()):
        if self._postgres:
            sql = sql.replace("%", "%%").replace("?", "%s")
        self._cursor.execute(sql, parameters)

    def binary(self, data):
        if self._postgres:
            import psycopg2
            return psycopg2.Binary(data)
        return data

    def fetchone(self):
        return self._cursor.fetchone()

    def fetchall(self):
        return self._cursor.fetchall()

    @property
    def rowcount(self):
        return self._cursor.rowcount
