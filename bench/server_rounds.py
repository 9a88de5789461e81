#!/usr/bin/env python3
"""The server beside its anchors, in alternating rounds on loopback, and the ratios' medians and spreads.

  bench/server_rounds.py bare   [--rounds 5] [--seconds 5] [--connections 64] [--threads 6]
  bench/server_rounds.py upload [--rounds 5] [--seconds 5] [--connections 64] [--threads 6] [--players 100000]
  bench/server_rounds.py start --before SERVER [--rounds 5] [--players 1000000]

bare: GET /healthz from quenvale-server and from bench_minimal_beast (the least Beast server) on as many
threads, rounds taking turns; the ratio of answers a second and of p99 latency.
upload: each round PLAYERS players are seeded into a fresh database; then quenvale-server, started again on
it, takes their uploads, and bench_sqlite_rows writes the same rows into a database beside it, as many rows a
transaction as the server's commits held that round (the server says on stopping); the ratio of uploads a
second to SQLite's rows a second.
start: bench_sqlite_rows stores PLAYERS players; then quenvale-server and SERVER (another build of it, say
the commit before a change) start on that database in turn, each timed until it listens; the ratio of the
times.
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import tempfile
import time

BIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "bin")


def start(command):
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    while True:
        line = process.stdout.readline()
        if not line:
            raise RuntimeError("%s did not start: %s" % (command[0], process.stderr.read()))
        match = re.search(r"listening [^:]+:(\d+)", line)
        if match:
            return process, match.group(1)


def stop(process):
    process.send_signal(signal.SIGTERM)
    _, err = process.communicate(timeout=60)
    return err


def server(args, db):
    return start([os.path.join(BIN, "quenvale-server"), "--db", db, "--listen", "127.0.0.1:0", "--threads",
                  str(args.threads), "--without-word-lists", "--max-connections-per-address", "0",
                  "--new-identities-per-hour", "0"])


def load(port, mode, args):
    out = subprocess.run([os.path.join(BIN, "bench_server_load"), port, mode, str(args.connections),
                          str(args.seconds), str(args.players)], capture_output=True, text=True, check=True).stdout
    match = re.search(r"([\d.]+) answers/s, p50 ([\d.]+) us, p99 ([\d.]+) us, (\d+) failed", out)
    return float(match.group(1)), float(match.group(3)), int(match.group(4))


def summary(name, values):
    values = sorted(values)
    return "%s %.3f (%.3f-%.3f)" % (name, statistics.median(values), values[0], values[-1])


def bare(args, tmp):
    ours, port = server(args, os.path.join(tmp, "bare.db"))
    anchor, anchor_port = start([os.path.join(BIN, "bench_minimal_beast"), str(args.threads)])
    try:
        rates, p99s = [], []
        for r in range(args.rounds):
            first, second = ((port, anchor_port) if r % 2 == 0 else (anchor_port, port))
            a = load(first, "bare", args)
            b = load(second, "bare", args)
            mine, theirs = (a, b) if r % 2 == 0 else (b, a)
            rates.append(mine[0] / theirs[0])
            p99s.append(mine[1] / theirs[1])
            print("round %d: server %.0f/s p99 %.0f us (%d failed), minimal Beast %.0f/s p99 %.0f us" %
                  (r + 1, mine[0], mine[1], mine[2], theirs[0], theirs[1]), flush=True)
        print("bare answers a second, server / minimal Beast: " + summary("rate", rates) + ", " +
              summary("p99", p99s))
    finally:
        stop(ours)
        stop(anchor)


def upload(args, tmp):
    rates, p99s = [], []
    for r in range(args.rounds):
        # A fresh database each round: the generator that comes next holds no keys, which a player that has
        # presented one would need.
        db = os.path.join(tmp, "upload-%d.db" % r)
        ours, port = server(args, db)
        subprocess.run([os.path.join(BIN, "bench_server_load"), port, "seed", str(args.connections), "60",
                        str(args.players)], capture_output=True, check=True)
        stop(ours)
        ours, port = server(args, db)
        try:
            rate, p99, failed = load(port, "upload", args)
        finally:
            err = stop(ours)
        match = re.search(r"(\d+) uploads written in (\d+) commits", err)
        batch = max(1, round(int(match.group(1)) / max(1, int(match.group(2))))) if match else args.connections
        out = subprocess.run([os.path.join(BIN, "bench_sqlite_rows"), os.path.join(tmp, "sqlite-%d.db" % r),
                              str(args.players), str(batch), str(args.seconds)],
                             capture_output=True, text=True, check=True).stdout
        sqlite = float(re.search(r"([\d.]+) rows/s", out).group(1))
        rates.append(rate / sqlite)
        p99s.append(p99)
        print("round %d: server %.0f uploads/s p99 %.0f us (%d failed), %d a commit; SQLite %.0f rows/s" %
              (r + 1, rate, p99, failed, batch, sqlite), flush=True)
        for name in os.listdir(tmp):
            os.remove(os.path.join(tmp, name))
    print("uploads a second / SQLite's rows a second at the same batch: " + summary("ratio", rates) +
          "; p99 ms: " + summary("p99", [p / 1000 for p in p99s]))


def start_time(binary, db, args):
    began = time.monotonic()
    process, _ = start([binary, "--db", db, "--listen", "127.0.0.1:0", "--threads", str(args.threads),
                        "--without-word-lists"])
    took = time.monotonic() - began
    stop(process)
    return took


def starts(args, tmp):
    db = os.path.join(tmp, "start.db")
    subprocess.run([os.path.join(BIN, "bench_sqlite_rows"), db, str(args.players), "4096", "0"],
                   capture_output=True, check=True)
    ratios = []
    for r in range(args.rounds):
        if r % 2 == 0:
            ours = start_time(os.path.join(BIN, "quenvale-server"), db, args)
            before = start_time(args.before, db, args)
        else:
            before = start_time(args.before, db, args)
            ours = start_time(os.path.join(BIN, "quenvale-server"), db, args)
        ratios.append(ours / before)
        print("round %d: %d players, a start %.2f s against %.2f s" % (r + 1, args.players, ours, before),
              flush=True)
    print("start, this server / the other: " + summary("ratio", ratios))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["bare", "upload", "start"])
    parser.add_argument("--before", help="start: the other server binary")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=5)
    parser.add_argument("--connections", type=int, default=64)
    parser.add_argument("--threads", type=int, default=6)
    parser.add_argument("--players", type=int, default=None, help="100000 (upload), 1000000 (start)")
    parser.add_argument("--dir", default=None, help="where the databases go (default: a temporary folder)")
    args = parser.parse_args()
    if args.players is None:
        args.players = 1000000 if args.mode == "start" else 100000
    with tempfile.TemporaryDirectory(dir=args.dir) as tmp:
        {"bare": bare, "upload": upload, "start": starts}[args.mode](args, tmp)


if __name__ == "__main__":
    main()
