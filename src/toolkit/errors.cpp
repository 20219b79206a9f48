#include "toolkit/errors.h"

namespace zelbar {

const char* errorDescription(int number) {
  switch (number) {
    case err::kInvalidCall: return "Invalid procedure call or argument";
    case err::kOverflow: return "Overflow";
    case err::kOutOfMemory: return "Out of memory";
    case err::kDivisionByZero: return "Division by zero";
    case err::kTypeMismatch: return "Type mismatch";
    case err::kInternalError: return "Internal error";
    case err::kNoSuchMember: return "Object doesn't support this property or method";
    case err::kWrongArgumentCount: return "Wrong number of arguments or invalid property assignment";
    case err::kNoPeriodicState: return "The wheel did not reach a periodic state in 10000 cycles";
    case err::kReactivationNotDrier:
      return "The desiccant's loading bounds leave no room for drying: the reactivation air is not drier than the "
             "process air, or the isotherm parameters are out of range";
    case err::kIsothermNotConverged: return "The isotherm inversion did not converge";
    case err::kNotFinite: return "Input is not a finite number";
    case err::kNoIsotherm: return "No isotherm is selected for this model";
    case err::kCalculationRunning: return "A calculation is already running";
    case err::kNoTransferLaw: return "The Valtrope model has no transfer law; choose another cell model";
    case err::kCancelled: return "The calculation was cancelled";
    case err::kSiteBelowSaturation:
      return "The elevation is out of range: the site's barometric pressure is not above the saturation pressure of "
             "an inlet air";
    default: return "";
  }
}

}  // namespace zelbar
