"""Sweeps and years on a Dask cluster.

The rows are split into partitions; each partition runs on a worker as
``zelbar.sweep`` runs it, and the partitions' results are put back together
in row order. Every worker process needs the zelbar package importable (on
its PYTHONPATH or installed).
"""
import json
import os
from typing import Any, Optional

import numpy as np
import pandas as pd

from . import _sweep


def _run_partition(base_json, keys, cells, index, jobs):
    # On a worker: the partition's rows on its own engines, one a thread,
    # each started once for the partition.
    from . import _zelbar

    base = _zelbar.Case.from_json(base_json)
    names, rows, _, _ = _zelbar._sweep(base, keys, cells, jobs)
    return _sweep.result_frame(keys, cells, index, names, rows, infer=False)


def sweep(
    base: _sweep.CaseLike, table: _sweep.Table, client: Any = None, partitions: Optional[int] = None, jobs: int = 1
) -> pd.DataFrame:
    """Runs the base case once per row of `table` on a Dask cluster.

    `base` and `table` are those of ``zelbar.sweep``; the result is the
    DataFrame it returns, in row order, with the same numbers.

    `client` is a ``distributed.Client`` (default: the current one).
    `partitions` (default: four per worker thread of the cluster, at most
    one per row) is how many tasks the rows are split into. Each task runs
    its rows on `jobs` threads (default 1: the worker's own threads run the
    tasks side by side, the interpreter free while they calculate).
    """
    import distributed

    base = _sweep.as_case(base)
    keys, cells, index = _sweep.table_rows(table)
    if client is None:
        try:
            client = distributed.get_client()
        except ValueError:
            raise ValueError(
                "no Dask client: pass client=distributed.Client(...) or create one before the sweep"
            ) from None
    if not isinstance(jobs, int) or isinstance(jobs, bool) or jobs < 1:
        raise ValueError(f"jobs must be a whole number from 1, not {jobs!r}")
    if partitions is None:
        threads = sum(client.nthreads().values()) or 1
        partitions = 4 * threads
    if not isinstance(partitions, int) or isinstance(partitions, bool) or partitions < 1:
        raise ValueError(f"partitions must be a whole number from 1, not {partitions!r}")
    if not cells:
        return _sweep.result_frame(keys, cells, index, _sweep.RESULT_COLUMNS[:-4], [])

    base_json = base.to_json()
    bounds = np.array_split(np.arange(len(cells)), min(partitions, len(cells)))
    futures = [
        client.submit(
            _run_partition,
            base_json,
            keys,
            cells[part[0] : part[-1] + 1],
            index[part[0] : part[-1] + 1],
            jobs,
            pure=False,
        )
        for part in bounds
        if len(part)
    ]
    try:
        frames = client.gather(futures)
    except BaseException:
        client.cancel(futures)
        raise
    return _sweep.infer_inputs(pd.concat(frames), keys)


def _run_year(document, weather, jobs, units):
    # On a worker: one case over one weather file, its summary.
    from . import _year

    _, summary = _year.year(json.loads(document), weather, jobs=jobs, units=units)
    return summary


def years(cases: Any, weather: Any, client: Any = None, jobs: int = 1, units: Optional[str] = None) -> "pd.DataFrame":
    """Runs design alternatives over one or more weather files on a Dask
    cluster: one task per case and file, each as ``zelbar.year`` runs it.

    `cases` is a dict of name to case, or a list of cases (named by their
    position); each case is what ``zelbar.year`` takes. `weather` is one
    weather file's path or a list of them; every worker must reach them by
    these paths. Returns a DataFrame with one row per case and file (the
    index ``case``, ``weather``) and the year's totals of each summary as
    columns (``water_removed``, ``heater_energy``, ``fan_energy``,
    ``heater_energy_per_water``, ``hours_on``, ...), in the units of each
    case (or `units`).
    """
    import distributed

    from . import _year

    if client is None:
        try:
            client = distributed.get_client()
        except ValueError:
            raise ValueError("no Dask client: pass client=distributed.Client(...) or create one first") from None
    named = cases.items() if isinstance(cases, dict) else enumerate(cases)
    files = [weather] if isinstance(weather, (str, os.PathLike)) else list(weather)
    tasks, keys = [], []
    for name, case in named:
        document = _year._document(case, {})
        for path in files:
            keys.append((name, os.fspath(path)))
            tasks.append(client.submit(_run_year, document, os.fspath(path), jobs, units, pure=False))
    try:
        summaries = client.gather(tasks)
    except BaseException:
        client.cancel(tasks)
        raise
    rows = [dict(s["year"], units=s["units"]) for s in summaries]
    return pd.DataFrame(rows, index=pd.MultiIndex.from_tuples(keys, names=["case", "weather"]))
