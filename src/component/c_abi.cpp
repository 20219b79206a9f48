// The C interface of zelbar.h over the objects of the automation layer. Every
// function catches everything: a failure comes back as the run-time error
// number and is remembered by the object with its description.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "component/automation_object.h"
#include "component/automation_variant.h"
#include "component/zelbar.h"
#include "toolkit/errors.h"
#include "zelbar_version.h"

namespace {

using zelbar::PropertyValue;
using zelbar::RuntimeError;
namespace err = zelbar::err;
namespace automation = zelbar::automation;

struct Failure {
  int number;
  std::string description;
};

// Runs one call and turns whatever it raises into a failure.
template <class F>
Failure attempt(F&& call) {
  try {
    call();
    return {0, {}};
  } catch (const RuntimeError& e) {
    return {e.number(), e.description()};
  } catch (const std::bad_alloc&) {
    return {err::kOutOfMemory, zelbar::errorDescription(err::kOutOfMemory)};
  } catch (...) {
    return {err::kInternalError, zelbar::errorDescription(err::kInternalError)};
  }
}

void copyError(zelbar_error* error, int number, const std::string& description) {
  if (error == nullptr) return;
  error->number = number;
  const size_t n = std::min(description.size(), sizeof error->description - 1);
  std::memcpy(error->description, description.data(), n);
  error->description[n] = '\0';
}

// A call on an object: the object stays alive for the call and remembers
// its outcome.
template <class F>
int onObject(zelbar_object* object, F&& call) {
  if (object == nullptr) return err::kInvalidCall;
  automation::Hold hold(*object);
  Failure f = attempt([&] { call(*object); });
  const int number = f.number;
  object->setLastError(number, std::move(f.description));
  return number;
}

int32_t dispidOf(const char* name) {
  if (name == nullptr) zelbar::raise(err::kInvalidCall);
  const std::optional<int32_t> id = automation::dispidOfName(name);
  if (!id) zelbar::raise(err::kNoSuchMember);
  return *id;
}

template <class T>
T& required(T* out) {
  if (out == nullptr) zelbar::raise(err::kInvalidCall);
  return *out;
}

void copyText(const std::string& text, char* buffer, size_t size, size_t* length) {
  if (buffer == nullptr && size != 0) zelbar::raise(err::kInvalidCall);
  if (length != nullptr) *length = text.size();
  if (size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

PropertyValue textValue(const char* value) {
  if (value == nullptr) zelbar::raise(err::kInvalidCall);
  return std::string(value);
}

}  // namespace

extern "C" {

const char* zelbar_version(void) {
  static const std::string text = std::to_string(zelbar::version::kMajor) + "." +
                                  std::to_string(zelbar::version::kMinor) + "." +
                                  std::to_string(zelbar::version::kRevision);
  return text.c_str();
}

int zelbar_create(zelbar_object** object, zelbar_error* error) {
  if (object == nullptr) {
    copyError(error, err::kInvalidCall, zelbar::errorDescription(err::kInvalidCall));
    return err::kInvalidCall;
  }
  *object = nullptr;
  const Failure f = attempt([&] { *object = zelbar_object::create(); });
  copyError(error, f.number, f.description);
  return f.number;
}

void zelbar_release(zelbar_object* object) {
  if (object != nullptr) object->release();
}

int zelbar_last_error(const zelbar_object* object, zelbar_error* error) {
  if (object == nullptr) {
    copyError(error, err::kInvalidCall, zelbar::errorDescription(err::kInvalidCall));
    return err::kInvalidCall;
  }
  std::string description;
  const int number = object->lastError(&description);
  copyError(error, number, description);
  return number;
}

int zelbar_dispid(zelbar_object* object, const char* name, int32_t* dispid) {
  return onObject(object, [&](zelbar_object&) { required(dispid) = dispidOf(name); });
}

int zelbar_get_double(zelbar_object* object, int32_t dispid, double* value) {
  return onObject(object, [&](zelbar_object& o) { required(value) = automation::numberOf(o.get(dispid)); });
}

int zelbar_put_double(zelbar_object* object, int32_t dispid, double value) {
  return onObject(object, [&](zelbar_object& o) { o.put(dispid, value); });
}

int zelbar_get_bool(zelbar_object* object, int32_t dispid, int16_t* value) {
  return onObject(object, [&](zelbar_object& o) {
    required(value) = automation::booleanOf(o.get(dispid)) ? ZELBAR_TRUE : ZELBAR_FALSE;
  });
}

int zelbar_put_bool(zelbar_object* object, int32_t dispid, int16_t value) {
  return onObject(object, [&](zelbar_object& o) { o.put(dispid, value != 0); });
}

int zelbar_get_string(zelbar_object* object, int32_t dispid, char* buffer, size_t size, size_t* length) {
  return onObject(object,
                  [&](zelbar_object& o) { copyText(automation::textOf(o.get(dispid)), buffer, size, length); });
}

int zelbar_put_string(zelbar_object* object, int32_t dispid, const char* value) {
  return onObject(object, [&](zelbar_object& o) { o.put(dispid, textValue(value)); });
}

int zelbar_get_double_by_name(zelbar_object* object, const char* name, double* value) {
  return onObject(object,
                  [&](zelbar_object& o) { required(value) = automation::numberOf(o.get(dispidOf(name))); });
}

int zelbar_put_double_by_name(zelbar_object* object, const char* name, double value) {
  return onObject(object, [&](zelbar_object& o) { o.put(dispidOf(name), value); });
}

int zelbar_get_bool_by_name(zelbar_object* object, const char* name, int16_t* value) {
  return onObject(object, [&](zelbar_object& o) {
    required(value) = automation::booleanOf(o.get(dispidOf(name))) ? ZELBAR_TRUE : ZELBAR_FALSE;
  });
}

int zelbar_put_bool_by_name(zelbar_object* object, const char* name, int16_t value) {
  return onObject(object, [&](zelbar_object& o) { o.put(dispidOf(name), value != 0); });
}

int zelbar_get_string_by_name(zelbar_object* object, const char* name, char* buffer, size_t size,
                              size_t* length) {
  return onObject(object, [&](zelbar_object& o) {
    copyText(automation::textOf(o.get(dispidOf(name))), buffer, size, length);
  });
}

int zelbar_put_string_by_name(zelbar_object* object, const char* name, const char* value) {
  return onObject(object, [&](zelbar_object& o) { o.put(dispidOf(name), textValue(value)); });
}

int zelbar_calculate(zelbar_object* object) {
  return onObject(object, [](zelbar_object& o) { o.calculate(); });
}

}  // extern "C"
