"""The component's public calculation class for Python code."""
from typing import Any, Dict

from . import _zelbar


class HostObject:
    """An object of the public calculation class clsZelbar.

    Its 36 properties are attributes by name (compared without regard to
    case, as hosts of the component do): set the inputs in inch-pound units,
    call ``calculate()``, read the outputs::

        host = zelbar.HostObject()
        host.iSect1Ti = 86
        ...
        host.calculate()
        host.oSect1Wout

    Every object drives the component's one engine of the process and owns
    only its property values. A calculation entered while another runs, from
    any thread, is refused at once with ``CalculationError`` 1006, and so is
    a property call on the object that is calculating. The figures are the
    component's (its own velocity constant), which differ from
    ``Case.run``'s in their last digits.
    """

    __slots__ = ("_object",)

    PROPERTIES = _zelbar.HOST_PROPERTIES

    def __init__(self) -> None:
        object.__setattr__(self, "_object", _zelbar._HostObject())

    def __getattr__(self, name: str) -> Any:
        if name.startswith("_") or not _zelbar._HostObject.is_property(name):
            raise AttributeError(f"HostObject has no property {name!r}")
        return self._object.get(name)

    def __setattr__(self, name: str, value: Any) -> None:
        if not _zelbar._HostObject.is_property(name):
            raise AttributeError(f"HostObject has no property {name!r}")
        self._object.put(name, value)

    def __getitem__(self, name: str) -> Any:
        return self._object.get(name)

    def __setitem__(self, name: str, value: Any) -> None:
        self._object.put(name, value)

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(self.PROPERTIES))

    def calculate(self) -> None:
        """Runs one calculation with the object's inputs and writes its outputs."""
        self._object.calculate()

    # The member's name in the component.
    Calculate = calculate

    def properties(self) -> Dict[str, Any]:
        """Every property's value, by name, in the interface's order."""
        return self._object.properties()

    def __repr__(self):
        return f"<zelbar.HostObject oSect1Wout={self._object.get('oSect1Wout')!r}>"
