#!/usr/bin/env python3
"""The march's enthalpy balance of the classic and the conserving cell step
over a grid of cases, and what the conserving step changes in the outlets.

    python3 bench/energy_balance_grid.py [build/bin/zelbar]

The design case with the speed search off, at speeds 4 to 36 rev/h,
reactivation inlets 150 to 300 °F, process inlet moistures 40 to 160 gr/lb,
with two sections and with a purge of 45° (at the process inlet state)
taken from the process share: 180 cases, run by `zelbar sweep --base` once
with each step. Prints the distributions of the march's enthalpy balance at
convergence and of the changes the conserving step makes to the process
outlet temperature and moisture and the reactivation outlet temperature.
"""
import csv
import io
import itertools
import json
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ZELBAR = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "bin" / "zelbar"

SPEEDS = [4, 10, 18, 27, 36]  # rev/h
REACTIVATION_F = [150, 225, 300]
MOISTURE_GR = [40, 64, 88, 112, 136, 160]
PURGE_SHARES = [0, 45]  # degrees


def sweep(base, table, step):
    out = subprocess.run([str(ZELBAR), "sweep", "--base", str(base), str(table), "--energy-balance", step],
                         check=True, capture_output=True, text=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def spread(values):
    values = sorted(values)
    q = statistics.quantiles(values, n=4)
    return f"min {values[0]:.4g}, quartiles {q[0]:.4g} / {q[1]:.4g} / {q[2]:.4g}, max {values[-1]:.4g}"


def main():
    with tempfile.TemporaryDirectory() as tmp:
        base = Path(tmp) / "base.json"
        case = json.loads((ROOT / "examples" / "cases" / "design_ip.json").read_text())
        case["rotor"]["search"] = False
        base.write_text(json.dumps(case))
        table = Path(tmp) / "grid.csv"
        with table.open("w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["rotor.speed", "reactivation.temperature", "process.moisture", "purge.moisture", "purge.share"])
            for speed, tr, m, share in itertools.product(SPEEDS, REACTIVATION_F, MOISTURE_GR, PURGE_SHARES):
                w.writerow([speed, tr, m, m, share])
        classic, conserving = sweep(base, table, "classic"), sweep(base, table, "conserving")
    failed = [r for r in classic + conserving if r["error"]]
    rows = [(a, b) for a, b in zip(classic, conserving) if not a["error"] and not b["error"]]
    print(f"{len(classic)} cases, {len(failed)} runs failed, {len(rows)} compared")
    for name, which in (("classic", 0), ("conserving", 1)):
        balances = [abs(float(r[which]["march.enthalpy_balance"])) * 100 for r in rows]
        within = sum(b <= 0.5 for b in balances)
        print(f"march enthalpy balance, |%|, {name}: {spread(balances)}; within 0.5 %: {within} of {len(balances)}")
    for key, unit in (("process.outlet_temperature", "°F"), ("process.outlet_moisture", "gr/lb"),
                      ("reactivation.outlet_temperature", "°F")):
        changes = [float(b[key]) - float(a[key]) for a, b in rows]
        print(f"conserving less classic, {key}, {unit}: {spread(changes)}")


if __name__ == "__main__":
    main()
