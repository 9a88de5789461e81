#!/usr/bin/env python3
"""bench_numbers beside break_infinity.js in one run: the cases both have, in alternating rounds.

    bench/compare_numbers.py [--bench build/bin/bench_numbers] [--rounds 5] [--seconds 0.3]

Each round runs the two one after the other, in turn first, and takes the ratio of their times for each
case (ours divided by break_infinity's, below 1 is faster); it prints the median of the rounds' ratios,
their lowest and highest, and the median times.
"""

import argparse
import json
import pathlib
import statistics
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent


def ours(bench, seconds, cases):
    pattern = "^(" + "|".join(cases) + ")$"
    output = subprocess.run(
        [bench, f"--benchmark_filter={pattern}", f"--benchmark_min_time={seconds}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return {entry["name"]: entry["real_time"] for entry in json.loads(output)["benchmarks"]}


def theirs(seconds):
    output = subprocess.run(["node", str(HERE / "break_infinity_numbers.js"), str(seconds)],
                            check=True, capture_output=True, text=True).stdout
    return json.loads(output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=str(HERE.parent / "build" / "bin" / "bench_numbers"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=0.3)
    args = parser.parse_args()
    if args.rounds < 1 or args.seconds <= 0:
        parser.error("--rounds must be at least 1 and --seconds positive")

    cases = list(theirs(0.01))
    ratios = {name: [] for name in cases}
    times = {name: ([], []) for name in cases}
    for round_index in range(args.rounds):
        if round_index % 2 == 0:
            mine, anchor = ours(args.bench, args.seconds, cases), theirs(args.seconds)
        else:
            anchor, mine = theirs(args.seconds), ours(args.bench, args.seconds, cases)
        for name in cases:
            ratios[name].append(mine[name] / anchor[name])
            times[name][0].append(mine[name])
            times[name][1].append(anchor[name])
        print(f"round {round_index + 1} of {args.rounds} done", file=sys.stderr)

    print(f"{'case':<22} {'ours ns':>9} {'b_i ns':>9} {'ratio':>7}  spread")
    for name in cases:
        print(f"{name:<22} {statistics.median(times[name][0]):9.1f} {statistics.median(times[name][1]):9.1f} "
              f"{statistics.median(ratios[name]):7.2f}  {min(ratios[name]):.2f}-{max(ratios[name]):.2f}")


if __name__ == "__main__":
    main()
