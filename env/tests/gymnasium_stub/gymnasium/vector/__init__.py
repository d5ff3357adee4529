# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
import enum


class AutoresetMode(enum.Enum):
    NEXT_STEP = "NextStep"


class VectorEnv:
    pass
