#!/usr/bin/env python3
"""The package's API with its types: a selection script that mypy checks
=====================================================================

Runs the design case at three reactivation temperatures and prints the
process outlet humidity of each, then the same through a sweep. mypy checks
it against the package's type information (scripts/python-typing.sh):

    MYPYPATH=build/python mypy --strict examples/python/typed_example.py
    PYTHONPATH=build/python python3 examples/python/typed_example.py
"""
from typing import Dict, List, Optional

import zelbar


def outlet_moisture(case: zelbar.Case) -> Optional[float]:
    """The process outlet humidity of a run (gr/lb or g/kg), None after an error."""
    try:
        result: zelbar.RunResult = case.run()
    except zelbar.CalculationError as e:
        print(f"error {e.number}: {e.description}")
        return None
    for warning in result.warnings:
        print(f"warning: {warning['message']}")
    results = result.results
    return None if results is None else float(results["process"]["outlet_moisture"])


def main() -> None:
    case = zelbar.Case.design("IP")
    by_temperature: Dict[float, Optional[float]] = {}
    for temperature in (220.0, 250.0, 280.0):  # reactivation inlet, °F
        trial = case.copy()
        trial["reactivation.temperature"] = temperature
        by_temperature[temperature] = outlet_moisture(trial)
    for temperature, moisture in by_temperature.items():
        print(f"reactivation {temperature:.0f} °F: process outlet {moisture} gr/lb")

    rows: List[Dict[str, float]] = [{"reactivation.temperature": t} for t in by_temperature]
    frame = zelbar.sweep(case, rows, jobs=2)
    print(frame[["reactivation.temperature", "process.outlet_moisture"]])
    keys: List[str] = zelbar.Case.keys()
    print(f"{len(keys)} case keys, format version {zelbar.CASE_FORMAT_VERSION}, zelbar {zelbar.__version__}")


if __name__ == "__main__":
    main()
