"""The package's exceptions."""
from typing import Any


class CalculationError(Exception):
    """A run-time error of the model: its number and description.

    ``number`` is the run-time error's number (5, 6, 11, 13, or the model's
    own from 1001, e.g. 1006 "A calculation is already running"), and
    ``description`` its text. After a failed ``Case.run``, ``result`` holds
    what the run left (its warnings and solver counters); it is None
    elsewhere.
    """

    def __init__(self, number: int, description: str, result: Any = None) -> None:
        super().__init__(f"error {number}: {description}")
        self.number = number
        self.description = description
        self.result = result

    def __reduce__(self):
        return (type(self), (self.number, self.description, self.result))


class CaseError(ValueError):
    """A case document, key or value that cannot be used.

    ``key`` is the dotted key at fault (empty when the fault is not one
    key's); ``source`` names the file or other origin; ``line`` and
    ``column`` give the place of a syntax error (0 when none).
    """

    def __init__(self, message: str, key: str = "", source: str = "", line: int = 0, column: int = 0) -> None:
        super().__init__(message)
        self.key = key
        self.source = source
        self.line = line
        self.column = column

    def __reduce__(self):
        return (type(self), (str(self), self.key, self.source, self.line, self.column))


class FitInputError(ValueError):
    """Points or parameters that a fit cannot use: the message names the
    parameter, or the column and row (counted as the lines of the table
    written as CSV: the header line 1, the first row line 2)."""


class FitError(RuntimeError):
    """A fit that could not be made: too few points left after failed
    calculations, or the solver failing."""


class CurvesInputError(ValueError):
    """Options or a case that curves cannot be made from: a range beyond
    the model's inputs or holding no unsaturated point, too few points, a
    logarithm's input reaching 0. ``option`` names the option at fault
    ("temperature", "points"), empty when none."""

    def __init__(self, message, option=""):
        super().__init__(message)
        self.option = option.lstrip("-")

    def __reduce__(self):
        return (type(self), (str(self), self.option))


class WeatherError(ValueError):
    """A weather file that cannot be read as a year of hours: neither EPW
    nor TMY3, short, sub-hourly, or a record with too few fields or a field
    that is not a number. ``source``, ``line`` and ``field`` name the file
    and where (0 when the fault is not one line's or field's)."""

    def __init__(self, message, source="", line=0, field=0):
        super().__init__(message)
        self.source = source
        self.line = line
        self.field = field

    def __reduce__(self):
        return (type(self), (str(self), self.source, self.line, self.field))


class YearError(ValueError):
    """A year that cannot run as given: no rotor diameter or open area for
    the air flows, a set point that is not a humidity ratio, a minimum above
    the case's own value."""
