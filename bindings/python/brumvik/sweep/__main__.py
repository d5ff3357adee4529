# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""python3 -m brumvik.sweep: the brumvik-sweep command. A real file with a
main guard: Dask's worker processes import it again."""

import sys

from .cli import main

if __name__ == "__main__":
    sys.exit(main())
