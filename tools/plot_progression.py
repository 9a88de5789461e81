#!/usr/bin/python3
"""Draws a simulated progression (quenvale-sim's progression.csv) as progression.png.

Top: the paper held and the paper per second over time, both on log scales, each purchase marked.
Bottom: the wait before each purchase. --compare OTHER.csv draws a second run (another balance) on the
same axes. Needs matplotlib (Debian: python3-matplotlib).
"""

import argparse
import csv
import math
import sys
from pathlib import Path


def read_run(path):
    """Times, paper, rate and the purchases (time, item, level) of one progression.csv."""
    times, paper, lifetime, rate, purchases = [], [], [], [], []
    try:
        with open(path, newline="") as handle:
            reader = csv.DictReader(handle)
            if reader.fieldnames is None or not {"time_s", "paper", "rate", "item"} <= set(reader.fieldnames):
                raise ValueError("not a progression.csv (time_s,paper,lifetime,rate,item,level)")
            for row in reader:
                t = float(row["time_s"])
                times.append(t / 3600.0)
                paper.append(float(row["paper"]))
                lifetime.append(float(row["lifetime"]))
                rate.append(float(row["rate"]))
                if row["item"]:
                    purchases.append((t / 3600.0, int(row["item"]), int(row["level"])))
    except (OSError, ValueError, KeyError) as error:
        sys.exit(f"plot_progression: {path}: {error}")
    if not times:
        sys.exit(f"plot_progression: {path}: no rows")
    return times, paper, lifetime, rate, purchases


def positive(values):
    """Log axes show no zero: paper below one roll (just after a purchase) is left out."""
    return [v if v >= 1 else math.nan for v in values]


def draw(axes, run, label, colour):
    times, paper, lifetime, rate, purchases = run
    top, bottom = axes
    top.plot(times, positive(paper), color=colour, linewidth=0.5, alpha=0.3, label=f"{label}: paper held")
    top.plot(times, positive(lifetime), color=colour, linewidth=1.6, label=f"{label}: lifetime paper")
    top.plot(times, positive(rate), color=colour, linewidth=1.6, linestyle="--", label=f"{label}: paper per second")
    by_time = dict(zip(times, rate))
    marks = [(t, by_time.get(t, math.nan)) for t, _, _ in purchases]
    if marks:
        top.scatter([t for t, _ in marks], positive([r for _, r in marks]), s=4, color=colour, alpha=0.5,
                    label=f"{label}: purchases ({len(purchases)})")
    waits, previous = [], 0.0
    for t, _, _ in purchases:
        waits.append((t, (t - previous) * 3600.0))
        previous = t
    if waits:
        bottom.plot([t for t, _ in waits], [w for _, w in waits], color=colour, linewidth=0.8,
                    label=f"{label}: longest {max(w for _, w in waits):.0f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("csv", help="progression.csv written by quenvale-sim")
    parser.add_argument("--compare", metavar="OTHER.csv", help="a second run drawn on the same figure")
    parser.add_argument("--label", default=None, help="name of the first run (default: its folder)")
    parser.add_argument("--compare-label", default=None, help="name of the second run (default: its folder)")
    parser.add_argument("--out", default=None, help="the picture (default: progression.png beside the csv)")
    args = parser.parse_args()
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit("plot_progression: needs matplotlib (Debian: apt-get install python3-matplotlib)")

    first = Path(args.csv)
    out = Path(args.out) if args.out else first.with_name("progression.png")
    figure, axes = plt.subplots(2, 1, figsize=(11, 8), sharex=True, gridspec_kw={"height_ratios": [3, 1.3]})
    draw(axes, read_run(first), args.label or first.parent.name or "run", "tab:blue")
    if args.compare:
        other = Path(args.compare)
        draw(axes, read_run(other), args.compare_label or other.parent.name or "other", "tab:red")
    top, bottom = axes
    top.set_yscale("log")
    top.set_ylabel("paper, paper per second")
    top.set_title("Simulated progression")
    top.grid(True, which="major", alpha=0.3)
    top.legend(fontsize=8, loc="upper left")
    bottom.set_yscale("log")
    bottom.set_ylabel("wait before a purchase (s)")
    bottom.set_xlabel("hours played")
    bottom.grid(True, which="major", alpha=0.3)
    bottom.legend(fontsize=8, loc="upper left")
    figure.tight_layout()
    try:
        figure.savefig(out, dpi=110)
    except OSError as error:
        sys.exit(f"plot_progression: {out}: {error}")
    print(out)


if __name__ == "__main__":
    main()
