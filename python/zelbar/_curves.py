"""Performance curves of a wheel for whole-building programs."""
from typing import Optional, Tuple

from . import _zelbar
from ._sweep import CaseLike, as_case

QUANTITIES = ("leaving_dry_bulb", "leaving_humidity_ratio", "regeneration_energy", "regeneration_velocity")


def _range(name, value):
    if value is None:
        return None
    try:
        low, high = value
        return float(low), float(high)
    except (TypeError, ValueError):
        raise TypeError(f"{name} is a (min, max) pair in the case's units, not {value!r}") from None


class Curves:
    """Fitted curves, as `zelbar curves --format json` writes them.

    ``coefficients[form][quantity]``: for the form "user" a dict with "f"
    (six coefficients of the biquadratic in entering dry bulb, °C, and
    humidity ratio, kg/kg) and "g" (three of the quadratic in face velocity,
    m/s, 1 at the nominal velocity); for "sixteen" the sixteen coefficients.
    The quantities are QUANTITIES: leaving dry bulb (°C), leaving humidity
    ratio (kg/kg), regeneration energy per water removed (J/kg) and
    regeneration face velocity (m/s). ``nominal``, ``range``, ``fit`` and
    ``validation`` (RMS, largest and where, in the case's units) as in the
    document; ``idf`` and ``modelica`` the texts those formats write (None
    where the form was not fitted).
    """

    def __init__(self, document, idf, modelica):
        self._document = document
        self.idf = idf
        self.modelica = modelica

    @property
    def coefficients(self):
        return self._document["forms"]

    @property
    def nominal(self):
        return self._document["nominal"]

    @property
    def range(self):
        return self._document["range"]

    @property
    def forms(self):
        return tuple(self._document["forms"])

    def to_dict(self):
        """The whole document, as `zelbar curves --format json` writes it."""
        return self._document

    def predict(self, edb, ew, v, form=None):
        """The curves' values at entering dry bulb `edb` (°C), humidity ratio
        `ew` (kg/kg) and face velocity `v` (m/s), numbers or arrays alike:
        a dict by quantity. `form` is "user" or "sixteen" (default: the
        sixteen-term form where fitted)."""
        import numpy as np

        form = form or ("sixteen" if "sixteen" in self.coefficients else "user")
        if form not in self.coefficients:
            raise ValueError(f"the form {form!r} was not fitted; there are {', '.join(self.forms)}")
        t, w, vel = (np.asarray(a, dtype=float) for a in (edb, ew, v))
        out = {}
        for q in QUANTITIES:
            c = self.coefficients[form][q]
            if form == "user":
                f, g = c["f"], c["g"]
                value = (f[0] + f[1] * t + f[2] * t * t + f[3] * w + f[4] * w * w + f[5] * t * w) * (
                    g[0] + g[1] * vel + g[2] * vel * vel
                )
            else:
                terms = (
                    np.ones_like(t), t, t * t, w, w * w, vel, vel * vel, t * w, t * t * w * w, t * vel,
                    t * t * vel * vel, w * vel, w * w * vel * vel, np.log(t), np.log(w), np.log(vel),
                )
                value = sum(ci * term for ci, term in zip(c, terms))
            out[q] = value if np.ndim(value) else float(value)
        return out

    def validation_table(self):
        """A DataFrame with a row per form and quantity: the validation's
        RMS and largest error in the case's units, the unit, and the process
        inlet (temperature, moisture, velocity in the case's units) where
        the largest lies."""
        import pandas as pd

        rows = []
        for form, quantities in self._document["validation"].items():
            for q, d in quantities.items():
                rows.append({"form": form, "quantity": q, "rms": d["rms"], "largest": d["largest"], "unit": d["unit"],
                             "at_temperature": d["at"]["temperature"], "at_moisture": d["at"]["moisture"],
                             "at_velocity": d["at"]["velocity"]})
        return pd.DataFrame(rows, columns=["form", "quantity", "rms", "largest", "unit", "at_temperature",
                                           "at_moisture", "at_velocity"])

    @property
    def validation(self):
        return self.validation_table()

    def __repr__(self):
        return f"<zelbar.Curves {', '.join(self.forms)} over {len(self._document['fit_points'])} points>"


def curves(
    case: CaseLike,
    temperature: Optional[Tuple[float, float]] = None,
    moisture: Optional[Tuple[float, float]] = None,
    velocity: Optional[Tuple[float, float]] = None,
    points: Optional[int] = None,
    form: str = "both",
    design: str = "lhs",
    seed: Optional[int] = None,
    jobs: Optional[int] = None,
    fixed_reactivation_velocity: bool = False,
) -> "Curves":
    """Fits the performance curves of `case` (a Case, a dict of the case
    file's form or a case file's path); returns a Curves.

    It is `zelbar curves`: `temperature`, `moisture` and `velocity` are
    (min, max) in the case's units (default: the model's process inlet
    range within 35-120 °F, 20-200 gr/lb and 400-800 sfpm); `points` design
    points (120) of a Latin hypercube (`design` "lhs") or a grid ("grid"),
    seeded by `seed` (1; the validation's points take the next seed); `form`
    "user", "sixteen" or "both"; `jobs` engines side by side (the cores).
    Unusable options raise CurvesInputError (a ValueError naming the
    option).
    """
    base = as_case(case)
    options = {}
    if points is not None:
        options["points"] = int(points)
    if seed is not None:
        options["seed"] = int(seed)
    if jobs is not None:
        options["jobs"] = int(jobs)
    document, idf, record = _zelbar._curves(
        base, _range("temperature", temperature), _range("moisture", moisture), _range("velocity", velocity),
        form=form, design=design, fixed_reactivation_velocity=bool(fixed_reactivation_velocity), **options)
    return Curves(document, idf, record)


__all__ = ["Curves", "curves", "QUANTITIES"]
