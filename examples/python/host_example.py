#!/usr/bin/env python3
"""A host program that uses the wheel model through libzelbar (ctypes only)
========================================================================

It creates two objects of the class clsZelbar, gives each its own case, runs
both, reads their outputs back in either order (each object keeps its own),
and shows how a failing case comes back as a run-time error while the
process goes on. With --reference it also runs every host case of a table of
reference results (tests/reference/host_cases.json) and checks each output.

    python3 host_example.py [path/to/libzelbar.so] [--reference host_cases.json]

Without a library the library is looked for in $ZELBAR_LIB_DIR, then by the
loader's usual search. The exit status is 0 when everything behaved as
described, 1 otherwise.
"""
import argparse
import ctypes
import json
import math
import os
import sys

DISPID_PROPERTY_BASE = 0x40030000
DESCRIPTION_SIZE = 256


class ZelbarError(Exception):
    """A run-time error of the component: its number and description."""

    def __init__(self, number, description):
        super().__init__(f"error {number}: {description}")
        self.number = number
        self.description = description


class _Error(ctypes.Structure):
    _fields_ = [("number", ctypes.c_int), ("description", ctypes.c_char * DESCRIPTION_SIZE)]


def load_library(path=None):
    if path is None:
        lib_dir = os.environ.get("ZELBAR_LIB_DIR")
        path = os.path.join(lib_dir, "libzelbar.so.1") if lib_dir else "libzelbar.so.1"
    lib = ctypes.CDLL(path)
    obj = ctypes.c_void_p
    status = ctypes.c_int
    lib.zelbar_version.restype = ctypes.c_char_p
    lib.zelbar_version.argtypes = []
    lib.zelbar_create.restype = status
    lib.zelbar_create.argtypes = [ctypes.POINTER(obj), ctypes.POINTER(_Error)]
    lib.zelbar_release.restype = None
    lib.zelbar_release.argtypes = [obj]
    lib.zelbar_last_error.restype = status
    lib.zelbar_last_error.argtypes = [obj, ctypes.POINTER(_Error)]
    lib.zelbar_dispid.restype = status
    lib.zelbar_dispid.argtypes = [obj, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int32)]
    lib.zelbar_calculate.restype = status
    lib.zelbar_calculate.argtypes = [obj]
    for suffix, key in (("", ctypes.c_int32), ("_by_name", ctypes.c_char_p)):
        for name, value in (("double", ctypes.c_double), ("bool", ctypes.c_int16)):
            get = getattr(lib, f"zelbar_get_{name}{suffix}")
            get.restype, get.argtypes = status, [obj, key, ctypes.POINTER(value)]
            put = getattr(lib, f"zelbar_put_{name}{suffix}")
            put.restype, put.argtypes = status, [obj, key, value]
        get = getattr(lib, f"zelbar_get_string{suffix}")
        get.restype = status
        get.argtypes = [obj, key, ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
        put = getattr(lib, f"zelbar_put_string{suffix}")
        put.restype, put.argtypes = status, [obj, key, ctypes.c_char_p]
    return lib


class ClsZelbar:
    """One object of the class clsZelbar; properties by name as attributes."""

    BOOLEANS = {"idll", "ipurgereact"}
    STRINGS = {"oerror"}

    def __init__(self, lib):
        self._lib = lib
        handle = ctypes.c_void_p()
        error = _Error()
        if lib.zelbar_create(ctypes.byref(handle), ctypes.byref(error)) != 0:
            raise ZelbarError(error.number, error.description.decode())
        self._handle = handle

    def close(self):
        if self._handle:
            self._lib.zelbar_release(self._handle)
            self._handle = None

    def _check(self, status):
        if status != 0:
            error = _Error()
            self._lib.zelbar_last_error(self._handle, ctypes.byref(error))
            raise ZelbarError(error.number, error.description.decode())

    def dispid(self, name):
        value = ctypes.c_int32()
        self._check(self._lib.zelbar_dispid(self._handle, name.encode(), ctypes.byref(value)))
        return value.value

    def get(self, name):
        key = name.encode()
        if name.lower() in self.STRINGS:
            length = ctypes.c_size_t()
            self._check(self._lib.zelbar_get_string_by_name(self._handle, key, None, 0, ctypes.byref(length)))
            buffer = ctypes.create_string_buffer(length.value + 1)
            self._check(self._lib.zelbar_get_string_by_name(self._handle, key, buffer, len(buffer), None))
            return buffer.value.decode()
        if name.lower() in self.BOOLEANS:
            flag = ctypes.c_int16()
            self._check(self._lib.zelbar_get_bool_by_name(self._handle, key, ctypes.byref(flag)))
            return flag.value != 0  # an automation boolean: true is -1
        number = ctypes.c_double()
        self._check(self._lib.zelbar_get_double_by_name(self._handle, key, ctypes.byref(number)))
        return number.value

    def get_by_dispid(self, dispid):
        number = ctypes.c_double()
        self._check(self._lib.zelbar_get_double(self._handle, dispid, ctypes.byref(number)))
        return number.value

    def put(self, name, value):
        key = name.encode()
        if isinstance(value, bool):
            self._check(self._lib.zelbar_put_bool_by_name(self._handle, key, -1 if value else 0))
        elif isinstance(value, str):
            self._check(self._lib.zelbar_put_string_by_name(self._handle, key, value.encode()))
        else:
            self._check(self._lib.zelbar_put_double_by_name(self._handle, key, float(value)))

    def calculate(self):
        self._check(self._lib.zelbar_calculate(self._handle))


# The design case in inch-pound units: 86 °F and 91 gr/lb process air at
# 788 sfpm, 248 °F reactivation air on a quarter of the face, no purge
# section, a 200 mm wheel at 12 rev/h at sea level.
DESIGN_CASE = {
    "iDLL": True, "iPurgeReact": False,
    "iSect1Ti": 86, "iSect1Wi": 91, "iSect1Vel": 788,
    "iSect2Ti": 248, "iSect2Wi": 91, "iSect2Vel": 788, "iSect2Fraction": 90,
    "iSect3Ti": 86, "iSect3Wi": 91, "iSect3Vel": 788, "iSect3Fraction": 0,
    "iRPH": 12, "iRotorDepthmm": 200, "iElevation": 0,
}
OUTPUTS = ("oRPH", "oSect1Tout", "oSect1Wout", "oSect1BTUlbout", "oSect2Tout", "oSect2Wout",
           "oDewPtTemp1", "oDeltaP1")


def run_case(wheel, case):
    for name, value in case.items():
        wheel.put(name, value)
    wheel.calculate()
    return {name: wheel.get(name) for name in OUTPUTS}


# How closely a result must match a reference table: the balances (fractions
# near zero) absolutely, every other number relatively, texts exactly.
BALANCES = ("oWbalance", "oTbalance")
BALANCE_TOLERANCE = 1e-12
RELATIVE_TOLERANCE = 1e-11


def reference_mismatches(lib, table_path):
    """Runs each case of the table on a fresh object; returns what differs."""
    with open(table_path, encoding="utf-8") as f:
        cases = json.load(f)["cases"]
    mismatches = []
    for case in cases:
        wheel = ClsZelbar(lib)
        try:
            expected_error = case["error"]["number"] if case["error"] else 0
            try:
                for name, value in case["inputs"].items():
                    wheel.put(name, value)
                wheel.calculate()
                error = 0
            except ZelbarError as e:
                error = e.number
            if error != expected_error:
                mismatches.append(f"{case['name']}: error {error}, the table has {expected_error}")
            for name, want in case["outputs"].items():
                got = wheel.get(name)
                if isinstance(want, str):
                    same = got == want
                elif name in BALANCES:
                    same = abs(got - want) <= BALANCE_TOLERANCE
                else:
                    same = math.isfinite(got) and abs(got - want) <= RELATIVE_TOLERANCE * abs(want)
                if not same:
                    mismatches.append(f"{case['name']}: {name} is {got!r}, the table has {want!r}")
        finally:
            wheel.close()
    return len(cases), mismatches


def main(argv):
    parser = argparse.ArgumentParser(description="A host program of the wheel model through libzelbar.")
    parser.add_argument("library", nargs="?", help="path of libzelbar.so")
    parser.add_argument("--reference", metavar="TABLE", help="check the host cases of a reference table")
    args = parser.parse_args(argv[1:])
    lib = load_library(args.library)
    print(f"libzelbar {lib.zelbar_version().decode()}")
    failures = []

    def expect(condition, what):
        print(("  ok    " if condition else "  FAIL  ") + what)
        if not condition:
            failures.append(what)

    first, second = ClsZelbar(lib), ClsZelbar(lib)
    try:
        humid = run_case(first, DESIGN_CASE)
        dry = run_case(second, dict(DESIGN_CASE, iSect1Wi=60, iRPH=16))
        for title, outputs in (("91 gr/lb at 12 rev/h", humid), ("60 gr/lb at 16 rev/h", dry)):
            print(f"{title}: leaves at {outputs['oSect1Tout']:.2f} °F, {outputs['oSect1Wout']:.2f} gr/lb")

        # Each object keeps its own outputs: read the second after the first
        # and the first after the second.
        expect(humid["oSect1Wout"] != dry["oSect1Wout"], "the two cases give different results")
        for label, wheel, outputs in (("first", first, humid), ("second", second, dry), ("first", first, humid)):
            expect(all(wheel.get(name) == value for name, value in outputs.items()),
                   f"the {label} object still holds its own outputs")
        expect(humid["oRPH"] == 12 and dry["oRPH"] == 16, "each object used its own rotor speed")

        # A name and its dispatch identifier reach the same property.
        dispid = first.dispid("osect1wout")
        expect(dispid == DISPID_PROPERTY_BASE + 19, "oSect1Wout has dispatch identifier 0x40030013")
        expect(first.get_by_dispid(dispid) == humid["oSect1Wout"], "by name and by identifier agree")
        try:
            first.get("oNoSuchThing")
            expect(False, "an unknown name is an error")
        except ZelbarError as e:
            expect(e.number == 438, f"an unknown name is {e}")

        # A failing case: no process air flow divides by zero.
        try:
            run_case(second, dict(DESIGN_CASE, iSect1Vel=0))
            expect(False, "a process face velocity of 0 fails")
        except ZelbarError as e:
            print(f"a process face velocity of 0 fails with {e}")
            expect(e.number == 11 and e.description == "Division by zero",
                   "the failure is run-time error 11 with its description")

        # The process goes on: the same object calculates again.
        again = run_case(second, DESIGN_CASE)
        expect(again == humid, "after the failure the design case gives its results again")
    finally:
        first.close()
        second.close()

    if args.reference:
        count, mismatches = reference_mismatches(lib, args.reference)
        for mismatch in mismatches:
            print(f"  FAIL  {mismatch}")
        expect(not mismatches, f"the {count} host cases of {os.path.basename(args.reference)} match the table")

    if failures:
        print(f"{len(failures)} expectation(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
