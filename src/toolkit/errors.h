#pragma once
// Run-time errors: every failure of the engine travels as one of these, with
// its number and description, up to the entry point that reports it.
#include <stdexcept>
#include <string>

namespace zelbar {

namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kInternalError = 51;
inline constexpr int kNoSuchMember = 438;
inline constexpr int kWrongArgumentCount = 450;
inline constexpr int kNoPeriodicState = 1001;
inline constexpr int kReactivationNotDrier = 1002;
inline constexpr int kIsothermNotConverged = 1003;
inline constexpr int kNotFinite = 1004;
inline constexpr int kNoIsotherm = 1005;
inline constexpr int kCalculationRunning = 1006;
inline constexpr int kNoTransferLaw = 1007;
inline constexpr int kCancelled = 1008;
inline constexpr int kSiteBelowSaturation = 1009;
}  // namespace err

// The standard description of an error number ("" for an unknown number).
const char* errorDescription(int number);

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}
  explicit RuntimeError(int number) : RuntimeError(number, errorDescription(number)) {}

  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }

 private:
  int number_;
  std::string description_;
};

[[noreturn]] inline void raise(int number) { throw RuntimeError(number); }

}  // namespace zelbar
