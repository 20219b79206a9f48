"""zelbar.HostObject: the component's public class on its one engine."""
import threading

import pytest

import zelbar

DESIGN = {
    "iDLL": True,
    "iSect1Ti": 86, "iSect1Wi": 91, "iSect1Vel": 788,
    "iSect2Ti": 248, "iSect2Wi": 91, "iSect2Vel": 788, "iSect2Fraction": 90,
    "iSect3Ti": 86, "iSect3Wi": 91, "iSect3Vel": 788, "iSect3Fraction": 0,
    "iRPH": 0, "iRotorDepthmm": 200, "iElevation": 0,
}  # fmt: skip


def design_host():
    host = zelbar.HostObject()
    for name, value in DESIGN.items():
        setattr(host, name, value)
    return host


def test_the_design_case_gives_the_component_s_numbers(run_program):
    expected = run_program.json("calc", "--json")[0]
    host = design_host()
    host.calculate()
    outputs = {name: value for name, value in host.properties().items() if name.startswith("o")}
    assert outputs == {name: expected[name] for name in outputs}
    # Window mode converts velocities with another constant: close, not equal.
    window = zelbar.Case.design().run().results["process"]["outlet_moisture"]
    assert host.oSect1Wout == pytest.approx(window, rel=1e-5) and host.oSect1Wout != window


def test_properties_by_name_without_regard_to_case_and_their_kinds():
    host = zelbar.HostObject()
    assert list(host.properties()) == list(zelbar.HostObject.PROPERTIES) and len(host.PROPERTIES) == 36
    assert host.iSect1Ti == 0.0 and host.iDLL is False and host.oError == ""
    host.isect1ti = 90
    host["ISECT1WI"] = "85.5"  # a text converts as automation converts it
    host.iPurgeReact = 1
    assert (host.iSect1Ti, host.iSect1Wi, host.iPurgeReact) == (90.0, 85.5, True)
    with pytest.raises(AttributeError, match="iSect1Temp"):
        host.iSect1Temp = 1
    with pytest.raises(AttributeError, match="iSect1Temp"):
        host.iSect1Temp
    with pytest.raises(KeyError):
        host["iSect1Temp"]
    with pytest.raises(zelbar.CalculationError) as error:
        host.iSect1Ti = "warm"
    assert error.value.number == 13
    with pytest.raises(TypeError, match="iSect1Ti"):
        host.iSect1Ti = [1]


def test_objects_keep_their_own_outputs_on_the_one_engine():
    first, second = design_host(), design_host()
    second.iSect2Ti = 275
    first.calculate()
    second.calculate()
    assert second.oSect1Wout < first.oSect1Wout
    again = design_host()
    again.calculate()
    assert again.oSect1Wout == first.oSect1Wout


def test_a_failing_calculation_raises_its_run_time_error_and_the_object_goes_on():
    host = design_host()
    host.iSect1Vel = 0
    with pytest.raises(zelbar.CalculationError) as error:
        host.calculate()
    assert error.value.number == 11 and error.value.description == "Division by zero"
    host.iSect1Vel = 788
    host.calculate()
    assert host.oSect1Wout > 0


def test_a_calculation_while_another_runs_is_refused_with_1006():
    # Two threads calculate over and over on objects of their own; the
    # interpreter is free while a calculation runs, so they meet.
    results, refused, stop = [], [], threading.Event()

    def calculate_until_refused():
        host = design_host()
        for _ in range(200):
            if stop.is_set():
                return
            try:
                host.calculate()
                results.append(host.oSect1Wout)
            except zelbar.CalculationError as error:
                refused.append(error.number)
                stop.set()

    threads = [threading.Thread(target=calculate_until_refused) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert refused and set(refused) == {1006}
    assert len(set(results)) == 1  # every calculation that ran gave the design case's figures
