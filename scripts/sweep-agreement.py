#!/usr/bin/env python3
"""Runs one sweep through `zelbar sweep --base`, zelbar.sweep and
zelbar.dask.sweep and checks that every number agrees, bit for bit.

    PYTHONPATH=build/python python3 scripts/sweep-agreement.py [--rows 2000] [--bin build/bin]
        [--scheduler tcp://HOST:8786]

The rows vary the reactivation temperature, the process face velocity and
the process inlet moisture of the design case. Without --scheduler the Dask
sweep runs on a local cluster of two worker processes. Exit status 0 when
all three agree.
"""
import argparse
import csv
import io
import pathlib
import subprocess
import sys
import tempfile
import time

import pandas as pd

import zelbar
import zelbar.dask

root = pathlib.Path(__file__).resolve().parent.parent


def grid(rows):
    temperatures = [200 + 2.5 * i for i in range(40)]
    velocities = [400 + 50 * i for i in range(10)]
    moistures = [60 + 10 * i for i in range(5)]
    cells = [(t, v, w) for w in moistures for v in velocities for t in temperatures]
    cells = (cells * (rows // len(cells) + 1))[:rows]
    return pd.DataFrame(cells, columns=["reactivation.temperature", "process.velocity", "process.moisture"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=2000)
    parser.add_argument("--bin", default=str(root / "build" / "bin"))
    parser.add_argument("--scheduler")
    args = parser.parse_args()

    table = grid(args.rows)
    base_file = root / "examples" / "cases" / "design_ip.json"
    base = zelbar.Case.from_file(base_file)
    names = [c for c in zelbar.RESULT_COLUMNS if c not in ("warnings", "error")]

    with tempfile.TemporaryDirectory() as scratch:
        table_file = pathlib.Path(scratch) / "table.csv"
        table.to_csv(table_file, index=False)
        start = time.perf_counter()
        done = subprocess.run(
            [str(pathlib.Path(args.bin) / "zelbar"), "sweep", "--base", str(base_file), str(table_file)],
            capture_output=True, text=True, check=False,
        )
        if done.returncode not in (0, 1):
            sys.exit(f"zelbar sweep: {done.stderr}")
        cli = pd.read_csv(io.StringIO(done.stdout), dtype=str, keep_default_na=False, quoting=csv.QUOTE_MINIMAL)
        print(f"zelbar sweep --base: {time.perf_counter() - start:.1f} s")

    start = time.perf_counter()
    local = zelbar.sweep(base, table)
    print(f"zelbar.sweep:        {time.perf_counter() - start:.1f} s")

    import distributed

    start = time.perf_counter()
    if args.scheduler:
        with distributed.Client(args.scheduler) as client:
            remote = zelbar.dask.sweep(base, table, client=client)
    else:
        with distributed.LocalCluster(n_workers=2, processes=True, dashboard_address=None, silence_logs=40) as c, \
                distributed.Client(c) as client:
            remote = zelbar.dask.sweep(base, table, client=client)
    print(f"zelbar.dask.sweep:   {time.perf_counter() - start:.1f} s")

    differences = 0
    for name in names:
        from_cli = [float(x) if x else None for x in cli[name]]
        for label, frame in (("zelbar.sweep", local), ("zelbar.dask.sweep", remote)):
            values = [None if pd.isna(x) else float(x) for x in frame[name]]
            for i, (a, b) in enumerate(zip(from_cli, values)):
                if a != b:
                    differences += 1
                    if differences <= 10:
                        print(f"row {i} {name}: zelbar sweep {a!r}, {label} {b!r}")
    for label, frame in (("zelbar.sweep", local), ("zelbar.dask.sweep", remote)):
        if list(frame["warnings"]) != list(cli["warnings"]) or list(frame["error"].fillna("")) != list(cli["error"]):
            differences += 1
            print(f"{label}: warnings or errors differ")
    failed = int((local["error"].notna()).sum())
    compared = len(table) * len(names)
    print(f"{len(table)} rows ({failed} failed), {compared} numbers a sweep: "
          + ("identical in all three" if differences == 0 else f"{differences} differences"))
    return 0 if differences == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
