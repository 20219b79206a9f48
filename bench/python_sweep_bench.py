#!/usr/bin/env python3
"""Speed of zelbar.sweep: threads against one thread, and what Python adds.

    cmake --build build --target bench_python
    PYTHONPATH=build/python python3 bench/python_sweep_bench.py [--rows-per-thread N] [--threads N]

1. Rows per second on 8 threads (or --threads) against 1 thread, each thread
   with the same number of rows. Goal: at least 6 x on a machine with 8 or
   more free cores.
2. The Python overhead per row: the wall time of a one-thread sweep less the
   time of running the same cases alone (their engine start and
   calculation), per row, as a share of that calculation. Goal: at most 5 %.
Both figures are measured in the same run and printed as ratios.
"""
import argparse
import os
import time

import pandas as pd

import zelbar
from zelbar import _zelbar


def table(rows):
    # The design case's reactivation from 220 to 280 °F, every row its own.
    return pd.DataFrame({"reactivation.temperature": [220 + (i % 61) for i in range(rows)]})


def best_of(repeats, work):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--rows-per-thread", type=int, default=6)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    base = zelbar.Case.design()
    cores = len(os.sched_getaffinity(0))

    # 1. Threads.
    rows = table(args.threads * args.rows_per_thread)
    one = best_of(args.repeats, lambda: zelbar.sweep(base, rows, jobs=1))
    many = best_of(args.repeats, lambda: zelbar.sweep(base, rows, jobs=args.threads))
    speedup = one / many
    print(f"sweep of {len(rows)} rows: 1 thread {one:.3f} s, {args.threads} threads {many:.3f} s")
    print(f"speed-up {args.threads} threads / 1 thread: {speedup:.2f} x (goal >= 6 x; {cores} cores here)")

    # 2. Python overhead per row.
    cases = []
    for value in rows["reactivation.temperature"]:
        case = base.copy()
        case["reactivation.temperature"] = value
        cases.append(case)
    alone = best_of(args.repeats, lambda: _zelbar._run_only(cases))
    overhead = max(one - alone, 0.0)
    per_row_ms = 1000 * alone / len(rows)
    print(f"per row: calculation {per_row_ms:.2f} ms, Python overhead {1000 * overhead / len(rows):.3f} ms")
    print(f"overhead / calculation: {100 * overhead / alone:.2f} % (goal <= 5 %)")


if __name__ == "__main__":
    main()
