"""Ctrl-C during a long run: KeyboardInterrupt within a fraction of a second,
every worker thread gone, and the module ready for the next call. Each case
runs in a child process that is sent SIGINT, as a terminal's Ctrl-C does."""

import os
import signal
import subprocess
import sys
import time

import pytest

CHILD = r"""
import os, sys, time
import pandas  # numpy's own threads start here, before the count below
import orrery

def threads():
    return len(os.listdir("/proc/self/task"))

every_seed = range(2**32 - 1)
# A frame of every seed is refused at once for want of memory; here it runs,
# as on a machine that could hold it, to be stopped by the signal.
orrery._memory_available = lambda: None
calls = {
    "planets_frame": lambda: orrery.planets_frame(every_seed, threads=2),
    "planets_frame on the calling thread": lambda: orrery.planets_frame(every_seed, threads=1),
    "stars_frame": lambda: orrery.stars_frame(every_seed, threads=2),
    "find": lambda: orrery.find(every_seed, threads=2, temp_c="1000:2000"),
    "systems": lambda: [s for s in orrery.systems(every_seed, threads=2)],
    "sweep": lambda: orrery.sweep({"kind": "grid", "parameters": {"gas_to_dust": [40, 60]}}, every_seed, threads=2),
}
before = threads()
print("running", flush=True)
try:
    calls[sys.argv[1]]()
except KeyboardInterrupt:
    caught = time.monotonic()
    left = threads()
    again = orrery.system(42).seed
    print(f"interrupted {caught!r} {left} {before} {again}", flush=True)
    sys.exit(0)
print("ran to the end", flush=True)
sys.exit(1)
"""


@pytest.mark.parametrize("call", ["planets_frame", "planets_frame on the calling thread", "stars_frame", "find",
                                  "systems", "sweep"])
def test_ctrl_c_stops_a_long_run_at_once(call):
    child = subprocess.Popen([sys.executable, "-c", CHILD, call], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, env=os.environ)
    try:
        assert child.stdout.readline() == "running\n"
        time.sleep(0.5)  # well into the run
        sent = time.monotonic()  # the same clock as the child's, on Linux
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=60)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert child.returncode == 0, err
    word, caught, left, before, again = out.split()
    assert word == "interrupted"
    # "About a second" is the promise; the run itself checks ten times a second.
    assert float(caught) - sent < 1.0, f"KeyboardInterrupt came {float(caught) - sent:.2f} s after SIGINT"
    assert left == before, "worker threads were left running"
    assert again == "42"
