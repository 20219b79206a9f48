// Python objects described for the rules of host_value.h, and their JSON.
#include <pybind11/pybind11.h>

#include <climits>

#include "binding.h"
#include "host_value.h"

namespace zelbar::python {

namespace {

// Deeper nesting than any case has: refused before it could exhaust the stack.
constexpr int kMaxDepth = 32;

std::string typeNameOf(const py::handle& o) { return py::str(py::type::handle_of(o).attr("__name__")); }

// The object's value by a Python call that may fail (`__index__`, `__float__`,
// `item`, `tolist`); nothing when it raises.
py::object called(const py::handle& o, const char* method) {
  try {
    return o.attr(method)();
  } catch (const py::error_already_set&) {
    return py::object();
  }
}

HostValue describe(const py::handle& o, int depth) {
  HostValue v;
  v.typeName = typeNameOf(o);
  if (depth > kMaxDepth) {
    v.kind = HostValue::Kind::Other;
    v.typeName = "value nested more than " + std::to_string(kMaxDepth) + " deep";
    return v;
  }
  PyObject* p = o.ptr();
  if (p == Py_None) return v;
  if (PyBool_Check(p)) {
    v.kind = HostValue::Kind::Bool;
    v.flag = p == Py_True;
    return v;
  }
  if (PyLong_Check(p)) {
    v.kind = HostValue::Kind::Integer;
    int overflow = 0;
    v.integer = PyLong_AsLongLongAndOverflow(p, &overflow);
    if (overflow != 0) {
      v.overflow = true;
      v.number = PyLong_AsDouble(p);
      if (v.number == -1.0 && PyErr_Occurred()) {  // beyond a double
        PyErr_Clear();
        v.number = overflow > 0 ? HUGE_VAL : -HUGE_VAL;
      }
    }
    return v;
  }
  if (PyFloat_Check(p)) {
    v.kind = HostValue::Kind::Float;
    v.number = PyFloat_AS_DOUBLE(p);
    return v;
  }
  if (PyUnicode_Check(p)) {
    v.kind = HostValue::Kind::Text;
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(p, &size);
    if (utf8 == nullptr) {  // a lone surrogate has no UTF-8
      PyErr_Clear();
      v.valid = false;
    } else {
      v.text.assign(utf8, static_cast<size_t>(size));
    }
    return v;
  }
  if (PyList_Check(p) || PyTuple_Check(p)) {
    v.kind = HostValue::Kind::Sequence;
    for (const py::handle& item : o) v.items.push_back(describe(item, depth + 1));
    return v;
  }
  if (PyDict_Check(p)) {
    v.kind = HostValue::Kind::Mapping;
    for (const auto& [key, value] : o.cast<py::dict>()) {
      v.keys.push_back(describe(key, depth + 1));
      v.values.push_back(describe(value, depth + 1));
    }
    return v;
  }
  // numpy's arrays and scalars (and pandas' Series): a value of no
  // dimension is its one item, one of more dimensions a list of its items.
  if (py::hasattr(o, "ndim") && py::hasattr(o, "tolist")) {
    int dimensions = -1;
    try {
      dimensions = o.attr("ndim").cast<int>();
    } catch (const std::exception&) {  // an ndim that is no whole number: not an array
    }
    if (dimensions == 0) {
      if (py::object item = called(o, "item")) {
        HostValue inner = describe(item, depth + 1);
        inner.typeName = v.typeName;
        return inner;
      }
    } else if (dimensions > 0) {
      if (py::object list = called(o, "tolist")) {
        HostValue inner = describe(list, depth + 1);
        inner.typeName = v.typeName;
        return inner;
      }
    }
  }
  // Other integers and floats by their own conversion.
  if (PyIndex_Check(p)) {
    if (py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(p))) return describe(index, depth + 1);
    PyErr_Clear();
  } else if (PyNumber_Check(p) && py::hasattr(o, "__float__")) {
    if (py::object f = called(o, "__float__"); f && PyFloat_Check(f.ptr())) {
      v.kind = HostValue::Kind::Float;
      v.number = PyFloat_AS_DOUBLE(f.ptr());
      return v;
    }
  }
  v.kind = HostValue::Kind::Other;
  return v;
}

template <class Convert>
nlohmann::ordered_json checked(Convert&& convert) {
  try {
    return convert();
  } catch (const ValueRefused& e) {
    if (e.typeError) throw py::type_error(e.what());
    throw cases::CaseError(e.what(), {}, e.key);
  }
}

}  // namespace

nlohmann::ordered_json toJson(const py::handle& o, const std::string& what) {
  return checked([&] { return plainValue(describe(o, 0), what); });
}

nlohmann::ordered_json caseJson(const py::handle& o, const std::string& key) {
  return checked([&] { return caseValue(describe(o, 0), key); });
}

}  // namespace zelbar::python
