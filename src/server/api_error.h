#pragma once
// An answer of the API that is not a result: its HTTP status and the JSON
// body {"error": {"code", "message", "key"}} (with "number" for a run-time
// error of the model).
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace zelbar::server {

// The codes a client can tell errors apart by.
namespace code {
inline constexpr const char* kBadJson = "bad_json";              // 400: not JSON, or beyond the body's bounds
inline constexpr const char* kUnknownKey = "unknown_key";        // 400
inline constexpr const char* kBadValue = "bad_value";            // 400: a wrong type or a value out of its set
inline constexpr const char* kBadRequest = "bad_request";        // 400: anything else about the request
inline constexpr const char* kUnauthorized = "unauthorized";     // 401
inline constexpr const char* kForbiddenOrigin = "forbidden_origin";  // 403: a page of another site
inline constexpr const char* kNotFound = "not_found";            // 404
inline constexpr const char* kMethod = "method_not_allowed";     // 405
inline constexpr const char* kTooLarge = "too_large";            // 413
inline constexpr const char* kMediaType = "unsupported_media_type";  // 415
inline constexpr const char* kModelError = "model_error";        // 422: a run-time error of the model
inline constexpr const char* kTimeLimit = "time_limit";          // 422: the calculation ran over its time
inline constexpr const char* kCancelled = "cancelled";           // a job cancelled
inline constexpr const char* kBusy = "busy";                     // 503: every calculation slot taken
inline constexpr const char* kInternal = "internal";             // 500
}  // namespace code

struct ApiError : std::runtime_error {
  ApiError(int status, std::string code, const std::string& message, std::string key = {},
           std::optional<int> number = {})
      : std::runtime_error(message), status(status), code(std::move(code)), key(std::move(key)), number(number) {}
  int status;
  std::string code;
  std::string key;            // the dotted key or field at fault, empty when none
  std::optional<int> number;  // of a run-time error
};

nlohmann::ordered_json errorBody(const ApiError& e);

}  // namespace zelbar::server
