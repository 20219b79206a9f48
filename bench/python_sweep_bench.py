#!/usr/bin/env python3
"""Speed of zelbar.sweep: threads against one thread, and what Python adds.

    cmake --build build --target bench_python
    PYTHONPATH=build/python python3 bench/python_sweep_bench.py [--rows-per-thread N] [--threads N]

1. Rows per second on 8 threads (or --threads) against 1 thread, each thread
   with the same number of rows. Goal: at least 6 x on a machine with 8 or
   more free cores.
2. The Python overhead per row: the wall time of a one-thread sweep less the
   time its rows spent in their snapshot restores and calculations (timed by
   the sweep's worker around exactly those) and less the worker engine's one
   start-up, per row, as a share of that restore and calculation. Goal: at
   most 5 %. The start-up's share, spread over the sweep's rows, is printed
   beside it.
3. Ctrl-C: the time from the interrupt to KeyboardInterrupt in a sweep of
   rows that run the solver to its cycle limit, against one such row's
   time. Goal: within a second, the rows being run stopped where they are.
The figures are measured in the same run and printed as ratios. With
--program (the zelbar program), the command line's own sweep of the same rows
is timed beside the first, for the speed-up the machine gives at the moment
(other work on a shared machine takes cores from both alike).
"""
import argparse
import os
import signal
import threading
import pathlib
import subprocess
import tempfile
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
    parser.add_argument("--program", help="the zelbar program, for the command line's speed-up beside")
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
    if args.program:
        with tempfile.TemporaryDirectory() as scratch:
            base_file, table_file = pathlib.Path(scratch, "base.json"), pathlib.Path(scratch, "rows.csv")
            base.to_file(base_file)
            rows.to_csv(table_file, index=False)

            def command_line(jobs):
                command = [args.program, "sweep", "--base", str(base_file), str(table_file), "-j", str(jobs)]
                return lambda: subprocess.run(command, check=True, capture_output=True)

            cli_one = best_of(args.repeats, command_line(1))
            cli_many = best_of(args.repeats, command_line(args.threads))
        print(f"beside it, zelbar sweep --base: {cli_one / cli_many:.2f} x ({cli_one:.3f} s / {cli_many:.3f} s)")

    # 2. Python overhead per row, in the same one-thread sweeps: the module's
    # sweep function is watched for the seconds its rows spent in their
    # restores and calculations, and its worker in its engine's start-up.
    timed = []
    sweep_rows = _zelbar._sweep

    def watched(*args, **kwargs):
        names, out, seconds, start_seconds = sweep_rows(*args, **kwargs)
        timed.append((seconds, start_seconds))
        return names, out, seconds, start_seconds

    _zelbar._sweep = watched
    try:
        ratios = []
        for _ in range(args.repeats):
            start = time.perf_counter()
            zelbar.sweep(base, rows, jobs=1)
            wall = time.perf_counter() - start
            calculation, start_up = timed[-1]
            ratios.append(((wall - calculation - start_up) / calculation, wall, calculation, start_up))
    finally:
        _zelbar._sweep = sweep_rows
    ratio, wall, calculation, start_up = sorted(ratios)[len(ratios) // 2]
    n = len(rows)
    overhead = wall - calculation - start_up
    print(f"per row: restore and calculation {1000 * calculation / n:.2f} ms, Python overhead "
          f"{1000 * overhead / n:.3f} ms; the engine's one start-up {1000 * start_up:.1f} ms "
          f"({1000 * start_up / n:.3f} ms a row over {n} rows)")
    print(f"overhead / (restore + calculation): {100 * ratio:.2f} % (goal <= 5 %); with the start-up spread "
          f"over the rows: {100 * (overhead + start_up) / calculation:.2f} %")

    # 3. Ctrl-C in rows that never reach a periodic state.
    slow = base.copy()
    slow["rotor.search"] = False
    slow["model.parameters.rate_constant"] = 0.001
    row = best_of(1, lambda: zelbar.sweep(slow, [{}], jobs=1))
    stops = []
    for _ in range(args.repeats):
        timer = threading.Timer(row / 4, os.kill, (os.getpid(), signal.SIGINT))
        timer.start()
        start = time.perf_counter()
        try:
            zelbar.sweep(slow, [{}] * (2 * args.threads), jobs=args.threads)
        except KeyboardInterrupt:
            stops.append(time.perf_counter() - start - row / 4)
        finally:
            timer.cancel()
    stop = max(stops)
    print(f"Ctrl-C: stopped {1000 * stop:.0f} ms after it, {stop / row:.2f} of a row to the cycle limit "
          f"({1000 * row:.0f} ms; goal within 1000 ms)")

if __name__ == "__main__":
    main()
