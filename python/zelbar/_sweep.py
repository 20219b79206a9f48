"""Sweeps: one case run per row of a table over a base case."""
import os
from typing import TYPE_CHECKING, Any, Dict, Mapping, Optional, Sequence, Union

from . import _zelbar
from ._zelbar import Case

if TYPE_CHECKING:
    import pandas as pd

# What a base case can be given as: a Case, a dict of the case file's form,
# or a case file's path.
CaseLike = Union[Case, Dict[str, Any], str, "os.PathLike[str]"]
# A table of rows: a DataFrame or a list of dicts, columns dotted case keys.
Table = Union["pd.DataFrame", Sequence[Mapping[str, Any]]]

# The result columns after the table's own, as `zelbar sweep --base` writes them.
RESULT_COLUMNS = tuple(_zelbar._result_names()) + ("cycles", "evaluations", "warnings", "error")

_FIXED_KEYS = ("zelbar_case", "units")


def as_case(base: CaseLike) -> Case:
    """A Case from a Case, a dict of the case file's form or a case file's path."""
    if isinstance(base, Case):
        return base
    if isinstance(base, dict):
        return Case.from_dict(base)
    if isinstance(base, (str, os.PathLike)):
        return Case.from_file(base)
    raise TypeError(f"the base case must be a zelbar.Case, a dict or a file's path, not {type(base).__name__}")


def table_rows(table):
    """The keys, the rows of cells (None keeps the base case's value) and the
    index of a DataFrame or a list of dicts."""
    keys, cells, index = table_cells(table)
    _check_keys(keys)
    return keys, cells, index


def table_cells(table):
    """The columns, the rows of cells (None where a value is missing) and the
    index of a DataFrame or a list of dicts (their keys in order of first
    use)."""
    import pandas as pd

    if isinstance(table, pd.DataFrame):
        keys = list(table.columns)
        cells = table.astype(object).where(table.notna(), None).values.tolist()
        index = table.index
    else:
        table = list(table)
        keys = []
        for i, row in enumerate(table):
            if not isinstance(row, dict):
                raise TypeError(f"row {i} of the table is a {type(row).__name__}, not a dict")
            keys += [k for k in row if k not in keys]
        cells = [[None if _missing(row.get(k)) else row.get(k) for k in keys] for row in table]
        index = pd.RangeIndex(len(table))
    return keys, cells, index


def _missing(value):
    import pandas as pd

    return value is None or (not isinstance(value, (list, tuple)) and pd.isna(value) is True)


def _check_keys(keys):
    known = set(Case.keys())
    seen = set()
    for key in keys:
        if not isinstance(key, str):
            raise KeyError(key)
        if key in _FIXED_KEYS:
            raise ValueError(f'column "{key}" cannot vary: the base case decides it')
        if key not in known:
            raise KeyError(key)
        if key in seen:
            raise ValueError(f'column "{key}" is given twice')
        seen.add(key)


def result_frame(keys, cells, index, names, rows, infer=True):
    """The sweep's DataFrame: the table's columns, the results, the counters,
    the warnings and the error of each row. The table's columns take the
    type their values share when `infer`."""
    import pandas as pd

    columns = {key: [row[k] for row in cells] for k, key in enumerate(keys)}
    for n, name in enumerate(names):
        columns[name] = pd.array([r[0][n] if r[0][n] is not None else float("nan") for r in rows], dtype="float64")
    columns["cycles"] = pd.array([r[1] for r in rows], dtype="Int64")
    columns["evaluations"] = pd.array([r[2] for r in rows], dtype="Int64")
    columns["warnings"] = [r[3] for r in rows]
    columns["error"] = [r[4] for r in rows]
    frame = pd.DataFrame(columns, index=index)
    return infer_inputs(frame, keys) if infer else frame


def infer_inputs(frame, keys):
    for key in keys:
        frame[key] = frame[key].infer_objects()
    return frame


def sweep(base: CaseLike, table: Table, jobs: Optional[int] = None, progress: bool = False) -> "pd.DataFrame":
    """Runs the base case once per row of `table` and returns a DataFrame.

    `base` is a Case (or a dict of the case file's form, or a case file's
    path). `table` is a pandas DataFrame or a list of dicts whose columns are
    dotted case keys ("reactivation.temperature"); each row sets its keys in
    the base case's units, a missing value (None, NaN) keeps the base case's
    value, and a text is read as a cell of `zelbar sweep --base`'s table.

    The result has the table's index and columns, in row order, followed by
    the result columns (RESULT_COLUMNS): the flat results, the solver's
    cycles and cell evaluations, the row's warnings and its error ("number:
    description", or the bad cell's message). A failing row is reported
    there and the others go on.

    `jobs` threads (default: the number of cores) each run a row at a time on
    an engine of their own, started once and set back to its start-up before
    every row (each row gives what it gives alone), the interpreter free
    meanwhile; `progress=True`
    shows a tqdm bar. Ctrl-C stops the sweep within a second (the rows being
    run stop within a solver cycle) and raises KeyboardInterrupt.
    """
    base = as_case(base)
    keys, cells, index = table_rows(table)
    if jobs is None:
        jobs = _zelbar._default_jobs()
    if not isinstance(jobs, int) or isinstance(jobs, bool) or jobs < 1:
        raise ValueError(f"jobs must be a whole number from 1, not {jobs!r}")
    bar = None
    callback = None
    if progress:
        from tqdm.auto import tqdm

        shown = tqdm(total=len(cells), unit="row", desc="sweep")
        bar = shown

        def callback(done):
            if done != shown.n:
                shown.update(done - shown.n)

    try:
        names, rows, _, _ = _zelbar._sweep(base, keys, cells, jobs, callback)
    finally:
        if bar is not None:
            bar.close()
    return result_frame(keys, cells, index, names, rows)
