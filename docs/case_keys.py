#!/usr/bin/env python3
"""The documentation's page of case keys, from zelbar-case-keys' JSON.

  case_keys.py KEYS.json OUT.rst

Every key of the case document in the document's order, with its kind of
value, its units in the two unit systems, its value in the design case and
the window control that holds it. The JSON is walked from the document's one
key table, so the page lists the keys the program reads and writes.
"""
import json
import sys

# Units of the quantities that convert between the systems: (IP, SI).
QUANTITY_UNITS = {
    "velocity": ("sfpm", "m/s"),
    "temperature": ("°F", "°C"),
    "moisture": ("gr/lb", "g/kg"),
    "elevation": ("ft", "m"),
    "volume": ("scfm", "m³/h"),
}


def plain_unit(key):
    """The unit of a key that keeps its value in both systems, from its name."""
    if key.endswith("_mm"):
        return "mm"
    if key.endswith("_pct"):
        return "%"
    if key.endswith(".share"):
        return "degrees"
    if key == "rotor.speed":
        return "rev/h"
    return ""


def cell(value):
    if isinstance(value, bool):
        return "``true``" if value else "``false``"
    if isinstance(value, str):
        return f"``\"{value}\"``" if value else "``\"\"``"
    if isinstance(value, list):
        return ", ".join(cell(v) for v in value) if value else "``[]``"
    return f"{value:.6g}" if isinstance(value, float) else str(value)


def table(rows, header, widths):
    lines = [".. list-table::", "   :header-rows: 1", f"   :widths: {' '.join(map(str, widths))}", ""]
    for row in [header, *rows]:
        lines.append(f"   * - {row[0]}")
        lines.extend(f"     - {c}" for c in row[1:])
    return "\n".join(lines) + "\n"


def main():
    source, out = sys.argv[1:3]
    with open(source, encoding="utf-8") as f:
        doc = json.load(f)
    rows = [
        ["``zelbar_case``", "whole number", "", "", "", str(doc["format_version"]), str(doc["format_version"]),
         "the format version; a newer one than the program's is refused"],
        ["``units``", "``\"IP\"`` or ``\"SI\"``", "", "", "", "``\"IP\"``", "``\"SI\"``",
         "the unit system of every value"],
    ]
    for k in doc["keys"]:
        ip, si = QUANTITY_UNITS.get(k["quantity"], (plain_unit(k["key"]),) * 2)
        control = f"``{k['control']}``" if k["control"] else "none"
        rows.append([f"``{k['key']}``", k["kind"], ip, si, k.get("range") or "", cell(k["design"]["IP"]),
                     cell(k["design"]["SI"]), control])
    text = f"""Case keys
=========

The keys of a case file (format version {doc['format_version']}), in the order of the
document, which is the order in which a case is entered into the window. A
missing key takes the design case's value in the file's units; an unknown key,
a wrong type or a newer format version is an error naming it. Nested keys are
written here by their dotted names (``process.temperature`` is
``{{"process": {{"temperature": ...}}}}``); the Python package and sweep tables
use the same names.

A number outside its physical range (the model parameters and the shares) is
refused before the case runs, with a message naming the key. Values outside
the window's input ranges are replaced by the range's limit
when the case runs, and reported as a warning with the value given and the
value used.

{table(rows, ["Key", "Value", "IP unit", "SI unit", "Physical range", "Design (IP)", "Design (SI)",
              "Window control"],
       [26, 10, 7, 7, 12, 11, 11, 16])}
``model.cell_model`` is one of: {", ".join(cell(c) for c in doc["cell_models"])}.

``model.isotherms`` lists some of: {", ".join(cell(c) for c in doc["isotherms"])}.
"""
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
