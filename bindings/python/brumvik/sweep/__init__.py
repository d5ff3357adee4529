# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""Balance sweeps of the reference game: grids of wave scripts x start
difficulties x seeds played by the bot on a Dask cluster (brumvik.sweep.cli),
their results (brumvik.sweep.results) and reports (brumvik.sweep.report)."""
