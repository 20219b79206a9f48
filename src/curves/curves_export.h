#pragma once
// The fitted curves as whole-building programs read them, and as a JSON
// document with everything a fit gave.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "curves/curves.h"

namespace zelbar::curves {

enum class Format { Idf, Modelica, Json };

// The form a format writes when none is asked for, and whether a format
// can write a form: the input-file objects hold the product form, the
// record the sixteen-term form, the document either or both.
Form defaultForm(Format format);
bool writes(Format format, Form form);

// Curve:Biquadratic and Curve:Quadratic objects of the product form, each
// with its range, after comments that give the range, the nominal values,
// the validation and the fields of the wheel object that name each curve.
std::string curvesToIdf(const Curves& curves, const std::string& source);
// A record of the sixteen-term coefficients of each curve with the inlet
// limits and the nominal values.
std::string curvesToModelica(const Curves& curves, const std::string& source);
// `zelbar_curves`, `source`, `units`, `nominal`, `range` (curves' units
// and case units), `forms` (coefficients), `fit` and `validation` (RMS,
// largest and where, in the case's units), `validation_points` and
// `fit_points` (inlets and model values in the curves' units),
// `saturated_left_out`, `failed_points` and `case`.
nlohmann::ordered_json curvesToJson(const Curves& curves, const std::string& source);

// A number written so that it reads back to the same double.
std::string fullPrecision(double v);

}  // namespace zelbar::curves
