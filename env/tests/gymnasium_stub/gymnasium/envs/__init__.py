# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
from . import registration  # noqa: F401
