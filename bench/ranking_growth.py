#!/usr/bin/env python3
"""How the ranking's update + lookup grows from 10k to 1M players, in alternating rounds of bench_ranking.

    bench/ranking_growth.py [--bench build/bin/bench_ranking] [--rounds 5] [--seconds 1]

Each round times the 10k and the 1M case of both total lengths, the two sizes in turn first, and takes
1M divided by 10k; it prints the median of the rounds' ratios, their lowest and highest, and the median
times in microseconds.
"""

import argparse
import json
import pathlib
import statistics
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
SMALL, LARGE = 10_000, 1_000_000


def case(players, long_totals):
    return f"RankUpdateAndLookup<Ranking>/players:{players}/long:{long_totals}"


def run(bench, seconds, name):
    output = subprocess.run(
        [bench, f"--benchmark_filter=^{name}$", f"--benchmark_min_time={seconds}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return json.loads(output)["benchmarks"][0]["real_time"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=str(HERE.parent / "build" / "bin" / "bench_ranking"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=1.0)
    args = parser.parse_args()
    if args.rounds < 1 or args.seconds <= 0:
        parser.error("--rounds must be at least 1 and --seconds positive")

    results = {long_totals: {SMALL: [], LARGE: []} for long_totals in (0, 1)}
    for round_index in range(args.rounds):
        sizes = (SMALL, LARGE) if round_index % 2 == 0 else (LARGE, SMALL)
        for long_totals in (0, 1):
            for players in sizes:
                results[long_totals][players].append(run(args.bench, args.seconds, case(players, long_totals)))
        print(f"round {round_index + 1} of {args.rounds} done", file=sys.stderr)

    print(f"{'totals':<10} {'10k us':>8} {'1M us':>8} {'1M / 10k':>9}  spread")
    for long_totals, label in ((0, "12-digit"), (1, "42-digit")):
        small, large = results[long_totals][SMALL], results[long_totals][LARGE]
        ratios = [b / a for a, b in zip(small, large)]
        print(f"{label:<10} {statistics.median(small):8.3f} {statistics.median(large):8.3f} "
              f"{statistics.median(ratios):9.2f}  {min(ratios):.2f}-{max(ratios):.2f}")


if __name__ == "__main__":
    main()
