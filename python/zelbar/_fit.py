"""Calibration: model parameters of a case fitted to measured points."""
import os
from typing import TYPE_CHECKING, Any, Dict, Mapping, Optional, Sequence, Tuple, Union

from . import _zelbar
from ._sweep import CaseLike, Table, as_case, table_cells
from ._zelbar import Case

if TYPE_CHECKING:
    import pandas as pd

# The parameters of a fit: "NAME" or "NAME=LOW:HIGH" in a list or separated
# by commas, or a dict of name to None or (low, high).
Parameters = Union[str, Sequence[str], Mapping[str, Optional[Tuple[float, float]]]]

# The names `params` can take, and the outputs a points table can measure
# (its columns "measured." + name).
FITTABLE_PARAMETERS = tuple(_zelbar.FITTABLE_PARAMETERS)
MEASURED_OUTPUTS = tuple(_zelbar.MEASURED_OUTPUTS)


class FitReport:
    """The report of a fit, as `zelbar fit --report` writes it.

    ``parameters`` (fitted values by name, None where not identifiable),
    ``standard_errors``, ``not_identifiable``, ``at_bound``,
    ``correlation`` (by name, then name), ``start``, ``bounds``, ``steps``
    (the central-difference steps), ``rms_before`` and ``rms_after``,
    ``largest_before`` and ``largest_after`` (by output name such as
    "process.outlet_moisture", in the base's units), ``residual_scale``,
    ``residual_sigma``, ``measured_values``, ``solver`` (converged,
    termination, iterations, seconds, calculations) and ``points`` (per
    point its line, row, inputs, weight, error and per output measured,
    before, after, residual). ``calibrated`` is the base case with the
    fitted values; ``str(report)`` gives the tables `zelbar fit` shows.
    """

    def __init__(self, report: Dict[str, Any], text: str, calibrated: Case) -> None:
        self._report = report
        self._text = text
        self.calibrated = calibrated

    def __getattr__(self, name: str) -> Any:
        report = self.__dict__.get("_report", {})
        if name in report:
            return report[name]
        raise AttributeError(f"FitReport has no field {name!r}")

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(self._report))

    @property
    def converged(self) -> bool:
        return self._report["solver"]["converged"]

    @property
    def termination(self) -> str:
        """Why the solver stopped."""
        return self._report["solver"]["termination"]

    def to_dict(self) -> Dict[str, Any]:
        """Everything as `zelbar fit --report` writes it (with each point's row)."""
        return self._report

    def residual_table(self) -> "pd.DataFrame":
        """A DataFrame with a row per point and measured output: the point's
        row and line, the output, measured, before, after and residual
        (model minus measured, after the fit)."""
        import pandas as pd

        rows = [
            {"row": p["row"], "line": p["line"], "output": name, **values}
            for p in self._report["points"]
            for name, values in p["outputs"].items()
        ]
        columns = ["row", "line", "output", "measured", "before", "after", "residual"]
        return pd.DataFrame(rows, columns=columns)

    def __str__(self):
        return self._text

    def __repr__(self):
        state = "converged" if self.converged else "not converged"
        return f"<zelbar.FitReport {state}: {self._report['parameters']!r}>"


def _parameter_entries(params):
    if isinstance(params, str):
        return [p.strip() for p in params.split(",") if p.strip()]
    if isinstance(params, dict):
        entries = []
        for name, bounds in params.items():
            if bounds is None:
                entries.append(name)
                continue
            low, high = bounds
            entries.append(f"{name}={float(low)!r}:{float(high)!r}")
        return entries
    entries = list(params)
    for entry in entries:
        if not isinstance(entry, str):
            raise TypeError(f"a parameter is named by a text, not a {type(entry).__name__}")
    return entries


def _points_table(points):
    # A CSV file is read as the command line reads it: every cell a text.
    if isinstance(points, (str, os.PathLike)):
        import pandas as pd

        frame = pd.read_csv(points, dtype=str, keep_default_na=False)
        return list(frame.columns), frame.values.tolist(), frame.index, os.fspath(points)
    header, cells, index = table_cells(points)
    for column in header:
        if not isinstance(column, str):
            raise TypeError(f"a column of the points is named by a text, not {column!r}")
    return header, cells, index, "points"


def fit(
    base: CaseLike,
    points: Union[Table, str, "os.PathLike[str]"],
    params: Parameters,
    jobs: Optional[int] = None,
    max_iterations: Optional[int] = None,
    max_seconds: Optional[float] = None,
) -> FitReport:
    """Fits model parameters of `base` to measured points; returns a FitReport.

    `base` is a Case (or a dict of the case file's form, or a case file's
    path) with the speed fixed (rotor.search false). `points` is a pandas
    DataFrame, a list of dicts or a CSV file's path, one row a point: dotted
    case keys for what differs from the base (in its units), the measured
    outputs in columns "measured.process.outlet_temperature",
    "measured.process.outlet_moisture",
    "measured.reactivation.outlet_temperature" and
    "measured.reactivation.outlet_moisture" (None or NaN is not used), and
    an optional "weight". `params` names parameters under model.parameters
    (FITTABLE_PARAMETERS): a list of "NAME" or "NAME=LOW:HIGH", the same
    separated by commas, or a dict of name to None or (low, high).

    It is `zelbar fit`: bounded Levenberg-Marquardt over central
    differences, residuals counting 1 K and 1 g/kg alike, the points of one
    evaluation on `jobs` engines side by side (default: the number of
    cores), at most `max_iterations` (30) iterations and `max_seconds` (600)
    seconds. A point whose calculation fails is reported and left out.

    Points or parameters that cannot be used raise FitInputError (a
    ValueError naming the parameter, or the column and row counted as lines
    of the table written as CSV, the first row line 2); a fit left with too
    few points raises FitError. A solver that stops before converging gives
    a report with ``converged`` false.
    """
    base = as_case(base)
    header, cells, index, source = _points_table(points)
    options: Dict[str, Any] = {}
    if jobs is not None:
        if not isinstance(jobs, int) or isinstance(jobs, bool) or jobs < 1:
            raise ValueError(f"jobs must be a whole number from 1, not {jobs!r}")
        options["jobs"] = jobs
    if max_iterations is not None:
        options["max_iterations"] = max_iterations
    if max_seconds is not None:
        options["max_seconds"] = float(max_seconds)
    report, text, calibrated = _zelbar._fit(base, header, cells, source, _parameter_entries(params), **options)
    for point in report["points"]:
        point["row"] = index[point["line"] - 2]
    return FitReport(report, text, calibrated)
