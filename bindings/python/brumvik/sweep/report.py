# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The report of a sweep: one self-contained HTML page (its figures inlined)
and the same figures as PNG files beside it.

Figures: survival per start difficulty (Kaplan-Meier, 95 % bands), score
distributions, lives lost by wave x start difficulty, lives lost by cause,
and with a second result set, how it differs (95 % intervals). Each figure
names the grid that made it."""

import base64
import html
import io
import math
from pathlib import Path

from . import results

TICKS_PER_MINUTE = 60 * 60
Z95 = 1.959964
DPI = 72
MAX_WAVE_BINS = 40


def kaplan_meier(minutes, ended):
    """(times, survival, low, high): the survival curve as steps from time 0,
    with a 95 % band (Greenwood's variance on the log-log scale). A game that
    did not end (cleared, or stopped at the tick limit) leaves the count
    without an event."""
    pairs = sorted(zip(minutes, ended))
    at_risk = len(pairs)
    s, greenwood = 1.0, 0.0
    times, surv, low, high = [0.0], [1.0], [1.0], [1.0]
    i = 0
    while i < len(pairs):
        t = pairs[i][0]
        deaths = leaving = 0
        while i < len(pairs) and pairs[i][0] == t:
            deaths += bool(pairs[i][1])
            leaving += 1
            i += 1
        if deaths:
            s *= 1 - deaths / at_risk
            if at_risk > deaths:
                greenwood += deaths / (at_risk * (at_risk - deaths))
            times.append(t)
            surv.append(s)
            if 0 < s < 1:
                spread = Z95 * math.sqrt(greenwood) / abs(math.log(s))
                low.append(s ** math.exp(spread))
                high.append(s ** math.exp(-spread))
            else:
                low.append(s)
                high.append(s)
        at_risk -= leaving
    return times, surv, low, high


def grid_caption(meta, games):
    grid = meta["grid"]
    scripts = ", ".join(f"{s['label']} ({s['hash'][:8]})" for s in grid["scripts"])
    last = grid["first_seed"] + grid["seeds"] - 1
    return (f"{len(games)} games: script {scripts}; start difficulty "
            f"{', '.join(map(str, grid['difficulties']))}; seeds {grid['first_seed']}-{last}; "
            f"pilot {grid['pilot']}; tick limit {grid['tick_limit']}")


def _figure(meta, games, title, size=(8, 4.5)):
    import matplotlib.pyplot as plt
    fig = plt.figure(figsize=size, dpi=DPI)
    fig.suptitle(title)
    fig.text(0.01, 0.01, grid_caption(meta, games), fontsize=7, color="#555")
    return fig


def survival_figure(meta, games):
    fig = _figure(meta, games, "Survival by start difficulty (Kaplan-Meier, 95 % bands)")
    ax = fig.add_subplot(1, 1, 1)
    for difficulty, group in games.groupby("difficulty"):
        t, s, lo, hi = kaplan_meier(group["ticks"] / TICKS_PER_MINUTE,
                                    group["outcome"] == "game over")
        line, = ax.step(t, s, where="post", label=f"difficulty {difficulty} ({len(group)} games)")
        ax.fill_between(t, lo, hi, step="post", alpha=0.2, color=line.get_color())
    ax.set_xlabel("game time survived (minutes at 60 ticks/s)")
    ax.set_ylabel("share of games still going")
    ax.set_ylim(0, 1.02)
    ax.grid(alpha=0.3)
    ax.legend(title="start difficulty", fontsize=8)
    fig.tight_layout(rect=(0, 0.04, 1, 1))
    return fig


def scores_figure(meta, games):
    import numpy as np
    fig = _figure(meta, games, "Score distribution by start difficulty")
    ax = fig.add_subplot(1, 1, 1)
    groups = [(d, g["score"].to_numpy()) for d, g in games.groupby("difficulty")]
    ax.boxplot([scores for _, scores in groups], labels=[str(d) for d, _ in groups],
               showmeans=True, widths=0.5)
    rng = np.random.default_rng(0)  # fixed jitter: the same picture every time
    for i, (_, scores) in enumerate(groups, 1):
        ax.plot(i + rng.uniform(-0.18, 0.18, len(scores)), scores, ".", alpha=0.25, ms=3)
    ax.set_xlabel("start difficulty")
    ax.set_ylabel("score at the end (points)")
    ax.grid(alpha=0.3, axis="y")
    fig.tight_layout(rect=(0, 0.04, 1, 1))
    return fig


def _wave_bin(games, lives):
    top = int(max(games["waves"].max(), lives["wave"].max() if len(lives) else 1, 1))
    return max(1, math.ceil(top / MAX_WAVE_BINS)), top


def lives_per_wave(games, lives, width, top):
    """{difficulty: (bin starts, per-game lives lost in each bin as a games x bins array)}."""
    import numpy as np
    starts = np.arange(1, top + 1, width)
    out = {}
    for difficulty, group in games.groupby("difficulty"):
        index = {seed: row for row, seed in enumerate(group["seed"])}
        counts = np.zeros((len(group), len(starts)))
        mine = lives[(lives["difficulty"] == difficulty) & lives["seed"].isin(index)]
        for seed, wave in zip(mine["seed"], mine["wave"]):
            counts[index[seed], min(max(int(wave) - 1, 0) // width, len(starts) - 1)] += 1
        out[difficulty] = (starts, counts)
    return out


def heatmap_figure(meta, games, lives):
    import numpy as np
    width, top = _wave_bin(games, lives)
    per = lives_per_wave(games, lives, width, top)
    difficulties = sorted(per)
    rates = np.array([per[d][1].mean(axis=0) for d in difficulties])
    starts = per[difficulties[0]][0]
    fig = _figure(meta, games, "Lives lost by wave and start difficulty")
    ax = fig.add_subplot(1, 1, 1)
    image = ax.imshow(rates, aspect="auto", origin="lower", cmap="magma_r", interpolation="nearest",
                      extent=(starts[0] - 0.5, starts[-1] + width - 0.5, -0.5, len(difficulties) - 0.5))
    ax.set_yticks(range(len(difficulties)), [str(d) for d in difficulties])
    ax.set_xlabel(f"wave reached (bins of {width} wave{'s' if width > 1 else ''})")
    ax.set_ylabel("start difficulty")
    fig.colorbar(image, ax=ax).set_label("lives lost per game in the bin")
    fig.tight_layout(rect=(0, 0.04, 1, 1))
    return fig


def _wave_names(metas, lives_tables):
    """Every wave name as the scripts give them, then any others (generated
    "Wave N" names) in the order the games first reached them."""
    names = [n for meta in metas for s in meta["grid"]["scripts"] for n in s.get("wave_names", [])]
    first = {}
    for lives in lives_tables:
        for name, wave in zip(lives["wave_name"], lives["wave"]):
            first[name] = min(first.get(name, wave), wave)
    ordered = list(dict.fromkeys(names))
    return ordered + sorted((n for n in first if n not in ordered), key=lambda n: (first[n], n))


def _name_label(name):
    return name or "(before the first wave)"


def lives_per_wave_name(games, lives, names):
    """{difficulty: per-game lives lost in each named wave, a games x names array}."""
    import numpy as np
    column = {name: k for k, name in enumerate(names)}
    out = {}
    for difficulty, group in games.groupby("difficulty"):
        index = {seed: row for row, seed in enumerate(group["seed"])}
        counts = np.zeros((len(group), len(names)))
        mine = lives[(lives["difficulty"] == difficulty) & lives["seed"].isin(index)]
        for seed, name in zip(mine["seed"], mine["wave_name"]):
            counts[index[seed], column[name]] += 1
        out[difficulty] = counts
    return out


def wave_name_figure(meta, games, lives):
    import numpy as np
    names = _wave_names([meta], [lives]) or [""]
    per = lives_per_wave_name(games, lives, names)
    difficulties = sorted(per)
    rates = np.array([per[d].mean(axis=0) for d in difficulties])
    fig = _figure(meta, games, "Lives lost by named wave and start difficulty",
                  size=(8, 1.8 + 0.32 * len(names)))
    ax = fig.add_subplot(1, 1, 1)
    image = ax.imshow(rates.T, aspect="auto", cmap="magma_r", interpolation="nearest")
    ax.set_xticks(range(len(difficulties)), [str(d) for d in difficulties])
    ax.set_yticks(range(len(names)), [_name_label(n) for n in names])
    for (i, k), rate in np.ndenumerate(rates):
        ax.text(i, k, f"{rate:.2f}", ha="center", va="center", fontsize=7,
                color="white" if rate > rates.max() * 0.6 else "black")
    ax.set_xlabel("start difficulty")
    ax.set_ylabel("wave")
    fig.colorbar(image, ax=ax).set_label("lives lost per game")
    fig.tight_layout(rect=(0, 0.05, 1, 1))
    return fig


def _pattern_label(value):
    return "?" if value < 0 else str(value)


def causes_figure(meta, games, lives):
    import numpy as np
    fig = _figure(meta, games, "Lives lost by cause", size=(9, 4.5))
    n = len(games)
    left = fig.add_subplot(1, 2, 1)
    shots = lives[lives["cause"] == "shot"]
    counts = shots["shot_pattern"].value_counts().sort_index()
    left.bar([_pattern_label(v) for v in counts.index], counts.to_numpy() / n, color="#c44")
    left.set_xlabel("shot pattern of the bullet that hit (? = shooter gone)")
    left.set_ylabel("lives lost per game")
    left.set_title(f"shots: {len(shots)} of {len(lives)} lives", fontsize=9)
    left.grid(alpha=0.3, axis="y")
    right = fig.add_subplot(1, 2, 2)
    patterns = sorted(set(lives["move_pattern"])) or [-1]
    bottom = np.zeros(len(patterns))
    for cause, colour in (("shot", "#c44"), ("contact", "#48c")):
        mine = lives[lives["cause"] == cause]["move_pattern"].value_counts()
        heights = np.array([mine.get(p, 0) for p in patterns]) / n
        right.bar([_pattern_label(p) for p in patterns], heights, bottom=bottom, color=colour,
                  label=f"{cause} ({int(heights.sum() * n)})")
        bottom += heights
    right.set_xlabel("movement pattern of the enemy (shooter or rammer)")
    right.set_ylabel("lives lost per game")
    right.legend(fontsize=8)
    right.grid(alpha=0.3, axis="y")
    fig.tight_layout(rect=(0, 0.04, 1, 1))
    return fig


def _mean_difference(a, b):
    """Mean of b minus mean of a, and its 95 % half-width (normal approximation)."""
    import numpy as np
    a, b = np.asarray(a, float), np.asarray(b, float)
    var = (a.var(ddof=1) / len(a) if len(a) > 1 else 0) + (b.var(ddof=1) / len(b) if len(b) > 1 else 0)
    return b.mean() - a.mean(), Z95 * math.sqrt(var)


def compare_figure(meta_a, games_a, lives_a, meta_b, games_b, lives_b, names):
    import numpy as np
    fig = _figure(meta_a, games_a, f"{names[1]} against {names[0]} (95 % intervals)", size=(11, 4.8))
    fig.texts[-1].set_text(f"A = {names[0]}: {grid_caption(meta_a, games_a)}\n"
                           f"B = {names[1]}: {grid_caption(meta_b, games_b)}")
    ax = fig.add_subplot(1, 3, 1)
    for label, games in (("A", games_a), ("B", games_b)):
        t, s, lo, hi = kaplan_meier(games["ticks"] / TICKS_PER_MINUTE, games["outcome"] == "game over")
        line, = ax.step(t, s, where="post", label=f"{label}: {names[label == 'B']}")
        ax.fill_between(t, lo, hi, step="post", alpha=0.2, color=line.get_color())
    ax.set_xlabel("game time survived (minutes)")
    ax.set_ylabel("share of games still going")
    ax.set_title("survival, all start difficulties", fontsize=9)
    ax.legend(fontsize=7)
    ax.grid(alpha=0.3)

    ax = fig.add_subplot(1, 3, 2)
    names = _wave_names([meta_a, meta_b], [lives_a, lives_b]) or [""]
    common = sorted(set(games_a["difficulty"]) & set(games_b["difficulty"]))
    pa = lives_per_wave_name(games_a, lives_a, names)
    pb = lives_per_wave_name(games_b, lives_b, names)
    for offset, difficulty in enumerate(common):
        diffs = [_mean_difference(pa[difficulty][:, k], pb[difficulty][:, k]) for k in range(len(names))]
        shift = (offset - (len(common) - 1) / 2) * 0.8 / max(len(common), 1)
        ax.errorbar([d for d, _ in diffs], np.arange(len(names)) + shift, xerr=[h for _, h in diffs],
                    fmt="o", ms=3, capsize=2, label=f"difficulty {difficulty}")
    ax.axvline(0, color="black", lw=0.8)
    ax.set_yticks(range(len(names)), [_name_label(n) for n in names], fontsize=7)
    ax.invert_yaxis()
    ax.set_xlabel("lives lost per game in the wave, B minus A")
    ax.set_ylabel("wave")
    ax.set_title("where B takes more lives (right of 0)", fontsize=9)
    ax.legend(fontsize=7)
    ax.grid(alpha=0.3)

    ax = fig.add_subplot(1, 3, 3)
    for offset, (column, scale, label) in enumerate((("score", 1000, "score (thousands of points)"),
                                                     ("ticks", TICKS_PER_MINUTE, "survival (minutes)"))):
        diffs = [_mean_difference(games_a[games_a["difficulty"] == d][column] / scale,
                                  games_b[games_b["difficulty"] == d][column] / scale) for d in common]
        ax.errorbar(np.arange(len(common)) + (offset - 0.5) * 0.2, [d for d, _ in diffs],
                    yerr=[h for _, h in diffs], fmt="o", capsize=3, label=label)
    ax.axhline(0, color="black", lw=0.8)
    ax.set_xticks(range(len(common)), [str(d) for d in common])
    ax.set_xlabel("start difficulty")
    ax.set_ylabel("mean of B minus mean of A")
    ax.set_title("score and survival", fontsize=9)
    ax.legend(fontsize=7)
    ax.grid(alpha=0.3)
    fig.tight_layout(rect=(0, 0.07, 1, 1))
    return fig


def figures(meta, games, lives):
    """{file stem: matplotlib Figure} of one result set."""
    return {"survival": survival_figure(meta, games), "scores": scores_figure(meta, games),
            "lives-by-wave": heatmap_figure(meta, games, lives),
            "lives-by-wave-name": wave_name_figure(meta, games, lives),
            "lives-by-cause": causes_figure(meta, games, lives)}


def summary_rows(games, lives):
    rows = []
    for difficulty, group in games.groupby("difficulty"):
        mine = lives[lives["difficulty"] == difficulty]
        minutes = group["ticks"] / TICKS_PER_MINUTE
        rows.append([difficulty, len(group), f"{minutes.mean():.1f}", f"{minutes.median():.1f}",
                     f"{group['score'].mean():,.0f}", f"{group['waves'].mean():.0f}",
                     int((mine["cause"] == "shot").sum()), int((mine["cause"] == "contact").sum())])
    return rows


def _table(header, rows):
    head = "".join(f"<th>{html.escape(h)}</th>" for h in header)
    body = "".join("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>"
                   for row in rows)
    return f"<table><tr>{head}</tr>{body}</table>"


def _small_png(data):
    """The picture with a palette of its own (a third of the bytes), when
    Pillow (which matplotlib uses) can make one."""
    try:
        from PIL import Image
    except ImportError:
        return data
    out = io.BytesIO()
    Image.open(io.BytesIO(data)).convert("RGB").quantize(colors=128).save(out, "PNG", optimize=True)
    return out.getvalue()


def write_report(results_dir, out_dir, compare=None):
    """Writes out_dir/index.html and out_dir/*.png; returns the page's path."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    meta, games, lives = results.read(results_dir)
    figs = figures(meta, games, lives)
    compared = ""
    if compare is not None:
        other = results.read(compare)
        figs["compare"] = compare_figure(meta, games, lives, *other,
                                         (Path(results_dir).name, Path(compare).name))
        compared = (f"<p>Compared with {html.escape(grid_caption(other[0], other[1]))}, made by "
                    f"<code>{html.escape(other[0].get('command', '?'))}</code></p>")
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    parts = []
    for stem, fig in figs.items():
        buffer = io.BytesIO()
        fig.savefig(buffer, format="png", dpi=DPI, metadata={"Software": None})
        plt.close(fig)
        data = _small_png(buffer.getvalue())
        (out_dir / f"{stem}.png").write_bytes(data)
        parts.append(f'<figure><img alt="{stem}" src="data:image/png;base64,'
                     f'{base64.b64encode(data).decode()}"><figcaption>{stem}.png</figcaption></figure>')
    table = _table(["start difficulty", "games", "survival, mean (min)", "median (min)",
                    "score, mean", "waves, mean", "lives lost to shots", "to contact"],
                   summary_rows(games, lives))
    page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>brumvik sweep: {html.escape(str(results_dir))}</title>
<style>body{{font-family:sans-serif;max-width:70em;margin:1em auto}}table{{border-collapse:collapse}}
td,th{{border:1px solid #ccc;padding:.2em .6em;text-align:right}}figure{{margin:1em 0}}
code{{background:#f4f4f4}}</style></head><body>
<h1>Balance sweep</h1>
<p>{html.escape(grid_caption(meta, games))}</p>
<p>Made by <code>{html.escape(meta.get('command', '?'))}</code></p>
{compared}
{table}
{''.join(parts)}
</body></html>
"""
    path = out_dir / "index.html"
    path.write_text(page)
    return path
