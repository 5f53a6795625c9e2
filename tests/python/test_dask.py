"""orrery.dask: the frames as dask DataFrames partitioned by seed, computed on
a distributed cluster, equal to the frames made here."""

import pytest

import orrery

pd = pytest.importorskip("pandas")
dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")

import orrery.dask  # noqa: E402  (needs dask, checked above)


@pytest.fixture(scope="module")
def client():
    # One worker in this process: the cluster's scheduling and task
    # transport without the seconds a worker process takes to start.
    with distributed.LocalCluster(n_workers=1, threads_per_worker=2, processes=False,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as c:
            yield c


@pytest.mark.parametrize("seeds, partition_size, partitions", [
    (range(0, 600), 150, 4),
    (range(0, 600), 1000, 1),
    ("0..99,5000..5199,7", 120, 3),        # partitions across the parts of a str
    ([42, 3, 3, 4294967295, 0], 2, 3),     # any iterable, repeats kept
])
def test_the_dask_frame_is_the_local_frame_partitioned_by_seed(client, seeds, partition_size, partitions):
    frame = orrery.dask.planets_frame(seeds, partition_size=partition_size)
    local = orrery.planets_frame(seeds)
    # Nothing is made until it is computed; the schema is there already.
    assert frame.npartitions == partitions
    assert list(frame.columns) == list(local.columns) and list(frame.dtypes) == list(local.dtypes)
    assert frame.attrs["units"] == local.attrs["units"]
    got = client.compute(frame).result()
    pd.testing.assert_frame_equal(got.reset_index(drop=True), local)
    # Each partition holds the next block of seeds, in order.
    def runs(seeds):
        seeds = list(seeds)
        return [s for i, s in enumerate(seeds) if i == 0 or seeds[i - 1] != s]

    pieces = list(orrery._seed_chunks(seeds, partition_size))
    for i, piece in enumerate(pieces):
        part = client.compute(frame.get_partition(i)).result()
        assert runs(part["seed"]) == runs(piece), i


def test_stars_and_a_selection_on_the_cluster(client):
    stars = orrery.dask.stars_frame(range(1000), partition_size=250)
    local = orrery.stars_frame(range(1000))
    pd.testing.assert_frame_equal(client.compute(stars).result().reset_index(drop=True), local)
    # Row by row work runs on the workers. (Debian's dask 2022.12 with its
    # distributed fails every tree reduction, sum and groupby alike, on a
    # cluster, whatever the frame: "'Serialize' object is not callable".)
    planets = orrery.dask.planets_frame(range(1000), partition_size=250)
    giants = client.compute(planets[(planets.kind == "gas giant") & (planets.distance < 3)]).result()
    everything = orrery.planets_frame(range(1000))
    want = everything[(everything.kind == "gas giant") & (everything.distance < 3)]
    assert len(want) > 0
    pd.testing.assert_frame_equal(giants.reset_index(drop=True), want.reset_index(drop=True))
    # The local scheduler reduces as dask always does.
    by_zone = planets.groupby("orbit_zone")["mass"].sum().compute(scheduler="threads")
    pd.testing.assert_series_equal(by_zone.sort_index(), everything.groupby("orbit_zone")["mass"].sum(),
                                   check_exact=False, rtol=1e-12)


def test_bad_arguments_are_refused_when_the_frame_is_made():
    for kwargs, error in [({"seeds": b"1..3"}, TypeError), ({"seeds": range(-1, 3)}, ValueError),
                          ({"seeds": range(3), "partition_size": 0}, ValueError),
                          ({"seeds": range(3), "threads": 0}, ValueError)]:
        with pytest.raises(error):
            orrery.dask.planets_frame(**kwargs)
    empty = orrery.dask.planets_frame(range(0))
    assert len(empty.compute()) == 0 and list(empty.columns) == list(orrery.planets_frame([]).columns)
