#pragma once
// One weather hour on a worker's case engine: the case run as it is (control
// none), or the control's value found on the detailed model that brings the
// supply to its set point.
#include <optional>

#include "year/year.h"

namespace zelbar::year::detail {

// The hour's calculation was cancelled: it has no result.
struct HourCancelled {};

class HourSolver {
 public:
  HourSolver(const YearCase& y, const weather::Weather& w, cases::CaseEngine& engine, cases::UnitSystem units,
             const CancelFlag* cancel);

  // The hour at `index` of the weather. `previous` holds the control's value
  // of the hour before where there is one (the search starts there) and is
  // set to this hour's. Throws HourCancelled once the run is cancelled.
  HourResult solve(size_t index, std::optional<double>& previous);

 private:
  struct Evaluation {
    std::optional<double> value;  // of the control; none for the case's own
    cases::Case hourCase;
    cases::RunResult run;
    double supplyW = 0;  // kg/kg
    double gap = 0;      // supply less set point, kg/kg
  };

  Evaluation evaluate(const weather::Hour& h, std::optional<double> value);
  void report(HourResult& r, const Evaluation& e) const;
  void reportOff(HourResult& r, const cases::Case& c) const;
  std::optional<Evaluation> searchSetPoint(const weather::Hour& h, Evaluation full, std::optional<double>& previous,
                                           HourResult& r);

  const YearCase& y_;
  const weather::Weather& w_;
  cases::CaseEngine& engine_;
  cases::UnitSystem units_;
  const CancelFlag* cancel_;
  FaceAreas areas_;
  double setPointW_ = 0, toleranceW_ = 0;  // kg/kg
  int runs_ = 0;
  bool chained_ = false;  // a run before on this engine: the hours follow one another
};

}  // namespace zelbar::year::detail
