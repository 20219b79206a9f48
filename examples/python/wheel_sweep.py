#!/usr/bin/env python3
"""How dry does the design wheel get the process air?
==================================================

A notebook-style script (its cells marked with "# %%" run one by one in an
editor that knows them, or all at once with python3): it sweeps the
reactivation temperature and the face velocity of the design case with
zelbar.sweep and plots the process outlet humidity with matplotlib.

    PYTHONPATH=build/python python3 examples/python/wheel_sweep.py [out.png]

The figure goes to wheel_sweep.png (or the path given).
"""
# %% The design case and the grid of the sweep
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed: the figure goes to a file
import matplotlib.pyplot as plt
import pandas as pd

import zelbar

output = sys.argv[1] if len(sys.argv) > 1 else "wheel_sweep.png"

case = zelbar.Case.design()  # inch-pound units: °F, sfpm, gr/lb
temperatures = [200, 225, 250, 275, 300]  # reactivation inlet, °F
velocities = [400, 600, 800]  # process face velocity, sfpm
grid = pd.DataFrame(
    [(t, v) for v in velocities for t in temperatures],
    columns=["reactivation.temperature", "process.velocity"],
)

# %% One run per row, on all cores
frame = zelbar.sweep(case, grid, progress=sys.stderr.isatty())
failed = frame[frame["error"].notna()]
if not failed.empty:
    print(failed[["reactivation.temperature", "process.velocity", "error"]], file=sys.stderr)

# %% The process outlet humidity, gr/lb, by face velocity and reactivation temperature
humidity = frame.pivot(index="reactivation.temperature", columns="process.velocity", values="process.outlet_moisture")
print("Process outlet humidity, gr/lb")
print(humidity.round(2).to_string())

# %% The figure
fig, ax = plt.subplots(figsize=(7, 4.5))
for velocity in velocities:
    ax.plot(humidity.index, humidity[velocity], marker="o", label=f"{velocity} sfpm")
ax.axhline(case["process.moisture"], color="grey", linestyle=":", label="process inlet")
ax.set_xlabel("Reactivation inlet temperature, °F")
ax.set_ylabel("Process outlet humidity, gr/lb")
ax.set_title("Design wheel: process outlet humidity")
ax.legend(title="Face velocity", loc="center right")
ax.grid(True, alpha=0.3)
fig.tight_layout()
fig.savefig(output, dpi=100)
print(f"figure: {output}")
