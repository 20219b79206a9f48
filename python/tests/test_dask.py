"""zelbar.dask.sweep on a local cluster of two worker processes."""
import pandas as pd
import pytest

distributed = pytest.importorskip("distributed")

import zelbar  # noqa: E402
import zelbar.dask  # noqa: E402


@pytest.fixture(scope="module")
def client():
    # Worker processes inherit PYTHONPATH, so they import the same package.
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=2, processes=True, dashboard_address=None, silence_logs=40
    ) as cluster, distributed.Client(cluster) as client:
        yield client


@pytest.fixture
def table():
    rows = [(t, v) for t in (230.0, 250.0, 270.0) for v in (500, 650, 800)]
    return pd.DataFrame(rows, columns=["reactivation.temperature", "process.velocity"], index=range(100, 109))


@pytest.mark.parametrize("partitions", [None, 1, 4, 50])
def test_the_cluster_gives_the_local_sweep_s_frame_in_row_order(client, table, partitions):
    base = zelbar.Case.design()
    local = zelbar.sweep(base, table)
    remote = zelbar.dask.sweep(base, table, client=client, partitions=partitions)
    pd.testing.assert_frame_equal(remote, local)


def test_rows_ran_on_both_workers_and_failing_rows_are_reported(client):
    rows = [{"elevation": 30000}, {"reactivation.temperature": "hot"}, {"reactivation.temperature": 260}]
    frame = zelbar.dask.sweep(zelbar.Case.design().to_dict(), rows, client=client, partitions=3)
    assert frame["error"][0].split(":")[0].isdigit()
    assert "reactivation.temperature" in frame["error"][1] and frame["error"][2] is None
    pd.testing.assert_frame_equal(frame, zelbar.sweep(zelbar.Case.design(), rows))
    ran_on = client.run(lambda: __import__("sys").modules.get("zelbar._zelbar") is not None)
    assert len(ran_on) == 2 and all(ran_on.values())


def test_the_default_client_and_bad_arguments(client, table):
    assert zelbar.dask.sweep(zelbar.Case.design(), table.iloc[:2]).shape[0] == 2  # the current client
    with pytest.raises(ValueError, match="partitions"):
        zelbar.dask.sweep(zelbar.Case.design(), table, client=client, partitions=0)
    with pytest.raises(KeyError, match="process.temprature"):
        zelbar.dask.sweep(zelbar.Case.design(), [{"process.temprature": 1}], client=client)
    assert zelbar.dask.sweep(zelbar.Case.design(), [], client=client).empty
