"""The rotary desiccant wheel model.

    import zelbar
    case = zelbar.Case.design()            # or Case.from_file("design.json")
    case["reactivation.temperature"] = 260
    result = case.run()
    result.results["process"]["outlet_moisture"]

    zelbar.sweep(case, table)              # a DataFrame of dotted case keys
    zelbar.dask.sweep(case, table, client) # the same on a Dask cluster
    zelbar.fit(case, points, ["rate_constant"])  # calibration to measured points
    zelbar.curves(case)                    # performance curves for building simulation
    zelbar.read_weather("site.epw")        # hourly weather as a DataFrame
    zelbar.year(case, "site.epw", control="bypass", set_point=45)  # the year's hours and summary
    zelbar.dask.years(cases, ["site.epw"], client)  # design alternatives over years on a cluster
    zelbar.HostObject()                    # the component's public class
"""
from ._errors import CalculationError, CaseError, CurvesInputError, FitError, FitInputError, WeatherError, YearError
from ._zelbar import Case, RunResult, CASE_FORMAT_VERSION
from ._host import HostObject
from ._sweep import sweep, RESULT_COLUMNS
from ._fit import fit, FitReport, FITTABLE_PARAMETERS, MEASURED_OUTPUTS
from ._curves import curves, Curves
from ._year import read_weather, year
from . import _zelbar

__version__ = _zelbar.__version__

__all__ = [
    "Case",
    "RunResult",
    "CalculationError",
    "CaseError",
    "FitError",
    "FitInputError",
    "CurvesInputError",
    "WeatherError",
    "YearError",
    "read_weather",
    "year",
    "curves",
    "Curves",
    "HostObject",
    "sweep",
    "RESULT_COLUMNS",
    "fit",
    "FitReport",
    "FITTABLE_PARAMETERS",
    "MEASURED_OUTPUTS",
    "CASE_FORMAT_VERSION",
]


def __getattr__(name):
    # zelbar.dask imports Dask, which plain users of the package need not have.
    if name == "dask":
        import importlib

        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module 'zelbar' has no attribute {name!r}")
