"""A year of hourly weather through the detailed model."""
import json
import os
from typing import Any, Dict, Optional, Tuple

import pandas as pd

from . import _zelbar
from ._sweep import CaseLike
from ._zelbar import Case

_FLAGS = ("on", "unmet", "at_limit", "filled")
_TEXTS = ("warnings", "error")


def _time_index(month, day, hour, hours):
    # A nominal year (a leap one where the file holds 29 February); each
    # stamp is the end of its hour, local standard time.
    year = 2000 if hours == 8784 else 2001
    days = pd.to_datetime(pd.DataFrame({"year": year, "month": month, "day": day}))
    return pd.DatetimeIndex(days + pd.to_timedelta(hour, unit="h"), name="time")


def read_weather(path: "str | os.PathLike[str]") -> "pd.DataFrame":
    """The hours of a weather file (EPW or TMY3 CSV, told apart by content)
    as a DataFrame with a time index (the end of each hour).

    Columns: ``month``, ``day``, ``hour`` (1 to 24, hour ending), ``line``
    (of the file), ``dry_bulb`` and ``dew_point`` (°C), ``relative_humidity``
    (%), ``pressure`` (Pa), ``humidity_ratio`` (kg/kg), ``filled`` (a value
    was filled across a gap of up to 3 hours) and ``usable`` (False in a
    longer gap: the year leaves the hour out). ``attrs`` holds the
    ``format`` and the ``site`` (name, latitude, longitude, time_zone,
    elevation in m). A file that cannot be read raises WeatherError naming
    the file, line and field.
    """
    data = _zelbar._read_weather(os.fspath(path))
    frame = pd.DataFrame(data["columns"])
    frame.index = _time_index(frame["month"], frame["day"], frame["hour"], len(frame))
    frame.attrs["format"] = data["format"]
    frame.attrs["site"] = data["site"]
    return frame


def _document(case, section):
    """The case document with its year section, as JSON text."""
    if isinstance(case, Case):
        doc, own = case.to_dict(), {}
    elif isinstance(case, dict):
        doc = dict(case)
        own = doc.pop("year", {})
    elif isinstance(case, (str, os.PathLike)):
        with open(case, encoding="utf-8") as f:
            doc = json.load(f)
        own = doc.pop("year", {}) if isinstance(doc, dict) else {}
    else:
        raise TypeError(f"the case must be a zelbar.Case, a dict or a file's path, not {type(case).__name__}")
    doc["year"] = {**own, **section}
    return json.dumps(doc)


def year(
    case: CaseLike,
    weather: "str | os.PathLike[str]",
    control: Optional[str] = None,
    set_point: Optional[float] = None,
    minimum: Optional[float] = None,
    section: Optional[Dict[str, Any]] = None,
    jobs: Optional[int] = None,
    units: Optional[str] = None,
) -> Tuple["pd.DataFrame", Dict[str, Any]]:
    """Runs a case through every hour of a weather file, as `zelbar year` does.

    `case` is a zelbar.Case, a dict of the case file's form or a case file's
    path (a ``year`` section in the last two is read). `control` ("none",
    "bypass", "reactivation_temperature" or "speed"), `set_point` (supply
    moisture, gr/lb or g/kg as the case), `minimum` and `section` (a dict
    of the year section's other keys: ``process_inlet``, ``return_air``,
    ``site``, ``fan_efficiency``, ...) override the case's section. `jobs`
    engines run side by side (default: the cores); `units` "IP" or "SI"
    (default: the case's).

    Returns ``(hours, summary)``: the hourly table as a DataFrame with a time
    index (its columns named with their units, as the command's CSV) and the
    summary as a dict (``year``, ``months``, ``failed_hours``, ...).
    """
    given = dict(section or {})
    for key, value in (("control", control), ("set_point", set_point), ("minimum", minimum)):
        if value is not None:
            given[key] = value
    header, rows, summary = _zelbar._year(_document(case, given), os.fspath(weather), jobs or os.cpu_count() or 1,
                                          units)
    frame = pd.DataFrame(rows, columns=header)
    for column in header:
        if column in _TEXTS:
            continue
        values = pd.to_numeric(frame[column].replace("", None))
        frame[column] = values.astype(bool) if column in _FLAGS else values
    frame.index = _time_index(frame["month"], frame["day"], frame["hour"], len(frame))
    return frame, json.loads(summary)
