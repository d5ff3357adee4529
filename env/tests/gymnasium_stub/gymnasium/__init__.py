# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""A stand-in for gymnasium that records what is asked of it (gymnasium
itself is not a Debian package). Only what brumvik.env touches is here."""

from . import envs, spaces, vector  # noqa: F401

calls = []  # (name, args, kwargs) of every call made to the stub


class Env:
    pass


def register(**kwargs):
    calls.append(("register", (), kwargs))
    envs.registration.registry[kwargs["id"]] = kwargs
