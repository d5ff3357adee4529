# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""brumvik-scores: a leaderboard that replays every submitted game before it ranks it."""
