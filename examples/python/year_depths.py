#!/usr/bin/env python3
"""Which rotor depth for a year of Greensboro weather?

A notebook-style script (its cells marked with "# %%"): it runs the design
wheel at three rotor depths through every hour of a weather file with the
supply held to 45 gr/lb by the lowest heater set point (from 120 °F to
the case's 248 °F) that meets it, prints
each depth's water removed, heater energy, heater energy per water and
unmet hours, and draws the water removed and heater energy by month.

    PYTHONPATH=build/python python3 examples/python/year_depths.py WEATHER [out.png]

WEATHER is an EPW or TMY3 CSV file (e.g. ../shared/weather/723170TYA.CSV);
the figure goes to year_depths.png (or the path given).
"""
# %% The weather and the three wheels
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed: the figure goes to a file
import matplotlib.pyplot as plt
import pandas as pd

import zelbar

weather = sys.argv[1]
output = sys.argv[2] if len(sys.argv) > 2 else "year_depths.png"
depths = [100, 200, 400]  # mm

outdoor = zelbar.read_weather(weather)
print(f"{weather}: {outdoor.attrs['format']}, {len(outdoor)} hours, "
      f"outdoor humidity up to {outdoor['humidity_ratio'].max() * 7000:.0f} gr/lb")

# %% A year per depth, the supply held to 45 gr/lb by the heater's set point
years = {}
for depth in depths:
    case = zelbar.Case.design()  # inch-pound units: °F, gr/lb, lb/h, BTU/h
    case["rotor.depth_mm"] = depth
    years[depth] = zelbar.year(case, weather, control="reactivation_temperature", set_point=45, minimum=120)

summary = pd.DataFrame({depth: s["year"] for depth, (_, s) in years.items()}).T
summary.index.name = "depth (mm)"
print(summary[["water_removed", "heater_energy", "heater_energy_per_water", "hours_on", "hours_unmet"]].to_string(
    float_format=lambda x: f"{x:,.0f}"))

# %% Water removed and heater energy by month
months = range(1, 13)
fig, (water, heat) = plt.subplots(2, 1, figsize=(8, 6), sharex=True)
width = 0.8 / len(depths)
for i, (depth, (_, s)) in enumerate(years.items()):
    x = [m + (i - 1) * width for m in months]
    water.bar(x, [m["water_removed"] for m in s["months"]], width, label=f"{depth} mm")
    heat.bar(x, [m["heater_energy"] / 1e6 for m in s["months"]], width, label=f"{depth} mm")
water.set_ylabel("water removed, lb")
heat.set_ylabel("heater energy, MMBTU")
heat.set_xticks(list(months), ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"])
water.legend(title="rotor depth")
water.set_title(f"Supply held to 45 gr/lb by the heater: {outdoor.attrs['site']['name'] or weather}")
fig.tight_layout()
fig.savefig(output, dpi=100)
print(f"figure: {output}")
