# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The HTTP side: submissions, boards, entries and their recordings."""
import collections
import hashlib
import hmac
import logging
import os
import re
import threading
import time

from fastapi import FastAPI, Request
from fastapi.middleware.cors import CORSMiddleware
from fastapi.responses import JSONResponse, Response
from starlette.concurrency import run_in_threadpool

from . import settings as settings_module
from .store import Store
from .verifier import Refusal, Script, Verifier, VerifierFailed, check_header

log = logging.getLogger("uvicorn.error").getChild("scores")  # printed beside uvicorn's own
SCRIPT_HASH = re.compile(r"[0-9a-f]{16}")
PLAYER = re.compile(r"[^\x00-\x1f\x7f-\x9f]{1,32}")
FRAMES_PER_SECOND = 60
VERIFY_ATTEMPTS = 2  # a verifier that dies without a verdict is run once more


def refused(code, reason, status=422, **details):
    return JSONResponse({"result": "refused", "code": code, "reason": reason, **details},
                        status_code=status)


class RateLimit:
    """A token bucket per client address: `per_minute` submissions a minute,
    up to a burst of as many."""

    def __init__(self, per_minute):
        self.rate = per_minute / 60.0
        self.burst = float(max(1, per_minute))
        self.buckets = collections.OrderedDict()
        self.lock = threading.Lock()

    def allow(self, client):
        now = time.monotonic()
        with self.lock:
            tokens, then = self.buckets.pop(client, (self.burst, now))
            tokens = min(self.burst, tokens + (now - then) * self.rate)
            allowed = tokens >= 1.0
            self.buckets[client] = (tokens - 1.0 if allowed else tokens, now)
            while len(self.buckets) > 100_000:  # forget the longest-quiet clients
                self.buckets.popitem(last=False)
            return allowed


def public_entry(entry, rank=None):
    out = {k: entry[k] for k in ("id", "player", "score", "wave", "frames", "difficulty",
                                 "seed", "script_hash", "script_name", "game_over",
                                 "submitted_at")}
    out["seconds"] = round(entry["frames"] / FRAMES_PER_SECOND, 2)  # the game's time
    out["recording"] = f"/api/v1/entries/{entry['id']}/recording"
    if rank is not None:
        out["rank"] = rank
    return out


def whole_number(text, low, high):
    if text is None or not re.fullmatch(r"-?[0-9]{1,10}", text):
        return None
    value = int(text)
    return value if low <= value <= high else None


def create_app(config=None):
    if config is None:
        config = settings_module.Settings.from_env(os.environ[settings_module.ENV])
    verifier = Verifier(config.verifier or settings_module.find_verifier(), config.verify_seconds,
                        config.verify_memory_mb, config.max_bytes, config.max_frames)
    scripts = {}
    for path in ([None] if config.default_campaign else []) + list(config.scripts):
        script, editions = verifier.describe(path)
        scripts[script.hash] = script
        for edition in editions:  # played by the verifier without --script, as the campaign
            scripts.setdefault(edition, Script(script.name, script.title, edition, None))
    store = Store(config.database)
    slots = threading.BoundedSemaphore(config.concurrent)
    rate = RateLimit(config.submissions_per_minute)
    admin = bytes.fromhex(config.admin_token_sha256) if config.admin_token_sha256 else None

    app = FastAPI(title="brumvik-scores", docs_url=None, redoc_url=None, openapi_url=None)
    app.state.store, app.state.verifier, app.state.scripts = store, verifier, scripts
    if config.origins:
        app.add_middleware(CORSMiddleware, allow_origins=list(config.origins),
                           allow_methods=["GET", "POST"], allow_headers=["Content-Type"])

    @app.on_event("shutdown")
    def close():
        store.close()

    def verify(script, body):
        if not slots.acquire(timeout=config.queue_seconds):
            raise Refusal("busy", "every verifier is busy; try again in a moment", status=503)
        try:
            for attempt in range(VERIFY_ATTEMPTS):
                try:
                    return verifier.replay(script, body)
                except VerifierFailed as failure:
                    log.warning("verifier gave no verdict (attempt %d): %s", attempt + 1, failure)
            raise Refusal("verifier-failed", "the replay could not be finished; nothing was "
                          "ranked; try again", status=503)
        finally:
            slots.release()

    def rank_verified(body, claimed_score, claimed_wave, player):
        script = check_header(body, scripts, config.max_frames)
        verdict = verify(script, body)
        if verdict["score"] != claimed_score:
            raise Refusal("claim-mismatch", f"the claimed score {claimed_score} is not what the "
                          f"replay reaches: {verdict['score']}", verified_score=verdict["score"])
        if claimed_wave is not None and verdict["wave"] != claimed_wave:
            raise Refusal("claim-mismatch", f"the claimed wave {claimed_wave} is not what the "
                          f"replay reaches: {verdict['wave']}", verified_wave=verdict["wave"])
        canonical = verdict.pop("canonical").encode("utf-8")
        verdict["script_name"] = script.name  # the server's name for it, not the recording's
        sha256 = hashlib.sha256(canonical).hexdigest()
        entry, added = store.add(sha256, canonical, verdict, player)
        if entry["removed_at"] is not None:
            raise Refusal("removed", "this game was taken off the board by its administrator",
                          status=409)
        return entry, added, store.rank(entry)

    @app.post("/api/v1/submissions")
    async def submit(request: Request):
        client = request.client.host if request.client else "?"
        claimed_score = whole_number(request.query_params.get("score"), 0, 2**31 - 1)
        if claimed_score is None:
            return refused("malformed", "say the score the game reached: ?score=N", 400)
        wave_text = request.query_params.get("wave")
        claimed_wave = whole_number(wave_text, 0, 2**31 - 1)
        if wave_text is not None and claimed_wave is None:
            return refused("malformed", "wave= takes a whole number", 400)
        player = request.query_params.get("player", "anonymous").strip() or "anonymous"
        if not PLAYER.fullmatch(player):
            return refused("malformed", "a player name is 1 to 32 printable characters", 400)
        declared = request.headers.get("content-length")
        if declared is not None and (not declared.isdigit() or int(declared) > config.max_bytes):
            return refused("too-large", f"a recording may be at most {config.max_bytes} bytes",
                           413)
        if not rate.allow(client):
            return refused("rate-limited", "too many submissions from this address; wait a "
                           "minute", 429)
        body = bytearray()
        async for chunk in request.stream():
            body += chunk
            if len(body) > config.max_bytes:
                return refused("too-large", f"a recording may be at most {config.max_bytes} "
                               "bytes", 413)
        try:
            entry, added, rank = await run_in_threadpool(rank_verified, bytes(body),
                                                         claimed_score, claimed_wave, player)
        except Refusal as refusal:
            log.info("refused a submission from %s: %s", client, refusal.code)
            headers = {"Retry-After": "5"} if refusal.status == 503 else None
            return JSONResponse(refusal.body(), status_code=refusal.status, headers=headers)
        log.info("ranked entry %d (score %d, rank %d)%s", entry["id"], entry["score"], rank,
                 "" if added else ", already there")
        return JSONResponse({"result": "ranked", "new": added, "entry": public_entry(entry, rank)},
                            status_code=201 if added else 200)

    @app.get("/api/v1/health")
    def health():
        return {"ok": True, "schema": store.schema_version()}

    @app.get("/api/v1/scripts")
    def list_scripts():
        return {"scripts": [s.public() for s in scripts.values()]}

    @app.get("/api/v1/boards")
    def list_boards():
        boards = [{"script": scripts[h].public(), "difficulty": d, "entries": n, "best": best}
                  for h, d, n, best in store.boards() if h in scripts]
        return {"boards": boards}

    @app.get("/api/v1/boards/{script_hash}/{difficulty}")
    def board(script_hash: str, difficulty: str, request: Request):
        level = whole_number(difficulty, -2**31, 2**31 - 1)
        limit = whole_number(request.query_params.get("limit", "10"), 1, 100)
        offset = whole_number(request.query_params.get("offset", "0"), 0, 10**9)
        if not SCRIPT_HASH.fullmatch(script_hash) or script_hash not in scripts:
            return refused("unknown-script", "this server ranks no such script", 404)
        if level is None or limit is None or offset is None:
            return refused("malformed", "difficulty, limit (1 to 100) and offset are whole "
                           "numbers", 400)
        rows, total = store.board(script_hash, level, limit, offset)
        return {"script": scripts[script_hash].public(), "difficulty": level, "total": total,
                "entries": [public_entry(e, offset + i + 1) for i, e in enumerate(rows)]}

    def find(entry_id):
        number = whole_number(entry_id, 1, 2**62)
        entry = store.entry(number) if number is not None else None
        return entry if entry is not None and entry["removed_at"] is None else None

    @app.get("/api/v1/entries/{entry_id}")
    def entry(entry_id: str):
        found = find(entry_id)
        if found is None:
            return refused("not-found", "no such entry", 404)
        return public_entry(found, store.rank(found))

    @app.get("/api/v1/entries/{entry_id}/recording")
    def recording(entry_id: str):
        found = find(entry_id)
        body = store.recording(found["id"]) if found else None
        if body is None:
            return refused("not-found", "no such entry", 404)
        return Response(body, media_type="text/plain; charset=utf-8", headers={
            "Content-Disposition": f'attachment; filename="brumvik-entry-{found["id"]}.txt"',
            "X-Content-Type-Options": "nosniff"})

    @app.delete("/api/v1/entries/{entry_id}")
    def remove(entry_id: str, request: Request):
        scheme, _, token = request.headers.get("authorization", "").partition(" ")
        given = hashlib.sha256(token.encode("utf-8", "replace")).digest()
        if admin is None or scheme.lower() != "bearer" or not hmac.compare_digest(given, admin):
            return refused("forbidden", "removing entries needs the administrator's token", 403)
        found = find(entry_id)
        if found is None or not store.remove(found["id"]):
            return refused("not-found", "no such entry", 404)
        log.info("entry %d removed by the administrator", found["id"])
        return {"result": "removed", "id": found["id"]}

    return app
