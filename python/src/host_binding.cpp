// zelbar.HostObject: an object of the component's public class. Every object
// drives the component's one engine of the process; a calculation entered
// while another runs is refused with error 1006, as hosts of the library see.
#include <pybind11/stl.h>

#include "binding.h"
#include "component/automation_object.h"
#include "toolkit/errors.h"

namespace zelbar::python {

namespace {

class HostObject {
 public:
  HostObject() : object_(zelbar_object::create()) {}
  ~HostObject() { object_->release(); }
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  py::object get(const std::string& name) const { return toPython(object_->get(dispid(name))); }

  void put(const std::string& name, const py::handle& value) {
    const int32_t id = dispid(name);
    PropertyValue v;
    if (PyBool_Check(value.ptr()))
      v = value.cast<bool>();
    else if (py::isinstance<py::str>(value))
      v = value.cast<std::string>();
    else if (PyNumber_Check(value.ptr()) && py::hasattr(value, "__float__"))
      v = value.attr("__float__")().cast<double>();
    else
      throw py::type_error(name + ": a " + std::string(py::str(value.get_type().attr("__name__"))) +
                           " is not a property value");
    object_->put(id, v);
  }

  void calculate() {
    automation::Hold hold(*object_);
    py::gil_scoped_release unlocked;
    object_->calculate();
  }

  py::dict properties() const {
    py::dict d;
    for (const PropertyInfo& p : clsZelbarProperties()) d[p.name] = toPython(object_->get(kDispIdPropertyBase + p.n));
    return d;
  }

  static bool isProperty(const std::string& name) { return findProperty(name) != nullptr; }

 private:
  static int32_t dispid(const std::string& name) {
    const PropertyInfo* p = findProperty(name);
    if (!p) throw py::key_error(name);
    return kDispIdPropertyBase + p->n;
  }

  static py::object toPython(const PropertyValue& v) {
    if (const double* d = std::get_if<double>(&v)) return py::float_(*d);
    if (const bool* b = std::get_if<bool>(&v)) return py::bool_(*b);
    return py::str(std::get<std::string>(v));
  }

  zelbar_object* object_;
};

}  // namespace

void bindHostObject(py::module_& m) {
  py::class_<HostObject>(m, "_HostObject")
      .def(py::init<>())
      .def("get", &HostObject::get, py::arg("name"))
      .def("put", &HostObject::put, py::arg("name"), py::arg("value"))
      .def("calculate", &HostObject::calculate)
      .def("properties", &HostObject::properties)
      .def_static("is_property", &HostObject::isProperty, py::arg("name"));
  py::list names;
  for (const PropertyInfo& p : clsZelbarProperties()) names.append(p.name);
  m.attr("HOST_PROPERTIES") = py::tuple(names);
}

}  // namespace zelbar::python
