// The fit: bounded least squares by Levenberg–Marquardt, derivatives by
// central differences of the whole set of points, standard errors from the
// covariance at the solution (fit_spread.cpp).
#include <ceres/ceres.h>
#include <ceres/manifold.h>
#include <glog/logging.h>

#include <chrono>
#include <cmath>

#include "fit/fit.h"
#include "fit/fit_spread.h"
#include "fit/identifiability.h"
#include "fit/point_residuals.h"

namespace zelbar::fit {

namespace {

class PointsCost final : public ceres::CostFunction {
 public:
  explicit PointsCost(PointResiduals& problem) : problem_(problem) {
    set_num_residuals(static_cast<int>(problem.residualCount()));
    mutable_parameter_block_sizes()->push_back(static_cast<int32_t>(problem.parameterCount()));
  }
  bool Evaluate(double const* const* parameters, double* residuals, double** jacobians) const override {
    return problem_.evaluate(parameters[0], residuals, jacobians ? jacobians[0] : nullptr);
  }

 private:
  PointResiduals& problem_;
};

class Progress final : public ceres::IterationCallback {
 public:
  explicit Progress(const std::function<void(int, double)>& report) : report_(report) {}
  ceres::CallbackReturnType operator()(const ceres::IterationSummary& s) override {
    if (report_) report_(s.iteration, s.cost);
    return ceres::SOLVER_CONTINUE;
  }

 private:
  const std::function<void(int, double)>& report_;
};

OutputStats stats(const std::vector<const Point*>& points, const std::vector<Outputs>& model, size_t k) {
  OutputStats s;
  double sum = 0;
  for (size_t p = 0; p < points.size(); ++p) {
    if (!points[p]->measured[k] || !model[p][k]) continue;
    const double d = *model[p][k] - *points[p]->measured[k];
    sum += d * d;
    s.largest = std::max(s.largest, std::abs(d));
    ++s.count;
  }
  s.rms = s.count ? std::sqrt(sum / static_cast<double>(s.count)) : 0;
  return s;
}

const char* terminationText(ceres::TerminationType t) {
  switch (t) {
    case ceres::CONVERGENCE: return "converged";
    case ceres::NO_CONVERGENCE: return "stopped before converging (iteration or time limit)";
    case ceres::FAILURE: return "failed";
    case ceres::USER_SUCCESS: return "converged";
    case ceres::USER_FAILURE: return "stopped";
  }
  return "stopped";
}

}  // namespace

FitReport fitCase(const cases::Case& base, const std::vector<Point>& points, const std::vector<Parameter>& params,
                  const Options& options) {
  const auto started = std::chrono::steady_clock::now();
  if (base.rotor.search) throw FitInputError("base case: the speed search is on; a fit needs the speed fixed");
  FitReport report;
  report.units = base.units;
  report.parameters = params;
  const size_t n = params.size();
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = params[i].start;

  // The points at the start: those that fail are reported and left out.
  std::vector<const Point*> all;
  for (const Point& p : points) all.push_back(&p);
  PointRunner runner(options.jobs);
  PointResiduals probe(base, all, params, options, runner);
  const std::vector<PointRun> first = probe.runAt({x});
  std::vector<const Point*> used;
  std::vector<Outputs> before;
  for (size_t p = 0; p < points.size(); ++p) {
    PointReport pr;
    pr.line = points[p].line;
    pr.keys = points[p].keys;
    pr.weight = points[p].weight;
    pr.measured = points[p].measured;
    pr.before = first[p].outputs;
    pr.error = first[p].error;
    if (!pr.error) {
      used.push_back(&points[p]);
      before.push_back(first[p].outputs);
    }
    report.points.push_back(std::move(pr));
  }
  PointResiduals problem(base, used, params, options, runner);
  const size_t m = problem.residualCount();
  report.residuals = m;
  if (m < n + 1) {
    const size_t failed = points.size() - used.size();
    const std::string why = std::to_string(m) + " measured values " + (failed ? "remain" : "are given") + " from " +
                            std::to_string(used.size()) + " points" +
                            (failed ? " (" + std::to_string(failed) + " failed)" : std::string()) + " for " +
                            std::to_string(n) + " parameters; at least " + std::to_string(n + 1) + " are needed";
    // Too few in the table is the input's fault; too few left, the fit's.
    if (failed) throw FitFailed(why);
    throw FitInputError(why);
  }
  for (size_t k = 0; k < kOutputs; ++k) report.before[k] = stats(used, before, k);
  for (size_t i = 0; i < n; ++i) report.steps.push_back(problem.step(i, x[i]));

  ceres::Problem::Options problemOptions;
  problemOptions.cost_function_ownership = ceres::DO_NOT_TAKE_OWNERSHIP;
  ceres::Problem solver(problemOptions);
  PointsCost cost(problem);
  solver.AddResidualBlock(&cost, nullptr, x.data());
  for (size_t i = 0; i < n; ++i) {
    solver.SetParameterLowerBound(x.data(), static_cast<int>(i), params[i].low);
    solver.SetParameterUpperBound(x.data(), static_cast<int>(i), params[i].high);
  }
  // The solver library's log (its warnings of a rank-deficient covariance,
  // with a note that logging was never set up) reaches standard error only
  // when asked for: the fit's report says what they mean.
  FLAGS_minloglevel = options.solverLog ? google::GLOG_INFO : google::GLOG_FATAL;
  ceres::Solver::Options so;
  so.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
  so.linear_solver_type = ceres::DENSE_QR;
  so.max_num_iterations = options.maxIterations;
  so.max_solver_time_in_seconds = options.maxSeconds;
  so.num_threads = 1;  // the points run side by side inside the cost function
  so.logging_type = ceres::SILENT;
  // The outputs hold about five digits against the cyclic iteration's noise:
  // finer changes than these say nothing.
  so.function_tolerance = 1e-8;
  so.parameter_tolerance = 1e-6;
  so.gradient_tolerance = 1e-12;
  Progress progress(options.progress);
  so.callbacks.push_back(&progress);

  ceres::Solver::Summary summary;
  auto solve = [&]() {
    summary = ceres::Solver::Summary();
    ceres::Solve(so, &solver, &summary);
    report.iterations += static_cast<int>(summary.iterations.size() > 0 ? summary.iterations.size() - 1 : 0);
    report.converged = summary.termination_type == ceres::CONVERGENCE;
    report.termination = std::string(terminationText(summary.termination_type)) + ": " + summary.message;
    if (summary.termination_type != ceres::FAILURE &&
        !(std::isfinite(summary.initial_cost) && std::isfinite(summary.final_cost)))
      throw FitFailed("the sum of squares is not finite (" + report.termination + ")");
    return summary.termination_type != ceres::FAILURE;
  };
  if (!solve()) throw FitFailed("the solver " + report.termination);
  // A fit that ends where it began has fitted nothing: say so rather than
  // report the start as converged.
  if (summary.iterations.size() <= 1)
    throw FitFailed("the solver made no step from the start (" + report.termination + ")");

  std::vector<double> residuals(m), jac(m * n);
  if (!problem.evaluate(x.data(), residuals.data(), jac.data()))
    throw FitFailed("a point's calculation fails at the fitted values");
  std::vector<bool> lost = undetermined(jac, m, n, x, params, options);
  std::vector<int> fixed;
  bool moved = false;
  for (size_t i = 0; i < n; ++i)
    if (lost[i]) {
      fixed.push_back(static_cast<int>(i));
      moved = moved || x[i] != params[i].start;
    }
  if (fixed.size() == n) {
    for (size_t i = 0; i < n; ++i) x[i] = params[i].start;
  } else if (!fixed.empty()) {
    // The undetermined ones go back to their start, the others fitted again.
    solver.SetManifold(x.data(), new ceres::SubsetManifold(static_cast<int>(n), fixed));
    if (moved) {
      for (int i : fixed) x[static_cast<size_t>(i)] = params[static_cast<size_t>(i)].start;
      if (!solve()) throw FitFailed("the solver " + report.termination);
    }
  }
  if (!problem.evaluate(x.data(), residuals.data(), jac.data()))
    throw FitFailed("a point's calculation fails at the fitted values");

  report.values = x;
  for (size_t i = 0; i < n; ++i)
    if (lost[i]) report.notIdentifiable.push_back(params[i].name);
  spreadAtSolution(solver, x, residuals, lost, report);
  for (size_t i = 0; i < n; ++i)
    for (size_t k = i + 1; k < n; ++k)
      if (report.correlation[i][k] && std::abs(*report.correlation[i][k]) >= kTradeOffCorrelation)
        report.correlated.push_back({i, k, *report.correlation[i][k]});
  report.conditionNumber = normalConditionNumber(jac, m, n, x, params, options, lost);

  const std::vector<PointRun> last = problem.runAt({x});
  std::vector<Outputs> after;
  for (size_t p = 0, u = 0; p < report.points.size(); ++p) {
    if (report.points[p].error) continue;
    report.points[p].after = last[u].outputs;
    after.push_back(last[u].outputs);
    ++u;
  }
  for (size_t k = 0; k < kOutputs; ++k) report.after[k] = stats(used, after, k);
  report.evaluations = runner.calculations();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

cases::Case calibratedCase(const cases::Case& base, const FitReport& report) {
  cases::Case c = base;
  for (size_t i = 0; i < report.parameters.size(); ++i) parameterValue(c, report.parameters[i].name) = report.values[i];
  return c;
}

}  // namespace zelbar::fit
