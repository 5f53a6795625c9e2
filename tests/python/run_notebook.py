"""Runs a notebook from its first cell to its last in a fresh kernel, as a
reader would, and fails on the first cell that raises. Exit status 77 (a
skip for ctest) when nbconvert, ipykernel or matplotlib is not installed."""

import os
import pathlib
import subprocess
import sys
import tempfile
import time

try:
    import nbformat
    from nbconvert.preprocessors import CellExecutionError, ExecutePreprocessor
    import ipykernel  # noqa: F401  (the kernel the notebook runs in)
    import matplotlib  # noqa: F401  (the notebook draws its figures with it)
except ImportError as e:
    print(f"skipped: {e} (Debian: python3-nbconvert, python3-ipykernel, python3-matplotlib)")
    sys.exit(77)


def main(path):
    # The kernel's debugger would warn about frozen modules on every start.
    os.environ.setdefault("PYDEVD_DISABLE_FILE_VALIDATION", "1")
    notebook = nbformat.read(path, as_version=4)
    start = time.monotonic()
    with tempfile.TemporaryDirectory() as scratch:
        # The census the notebook reads: the same seeds as its frame, counted
        # by orrery-census when the test names the program.
        census = os.environ.get("ORRERY_CENSUS")
        if census and "ORRERY_CENSUS_DIR" not in os.environ:
            out = os.path.join(scratch, "census-0-99999")
            subprocess.run([census, "--seeds", "0..99999", "-o", out], check=True,
                           stdout=subprocess.DEVNULL)
            os.environ["ORRERY_CENSUS_DIR"] = out
        runner = ExecutePreprocessor(timeout=240, kernel_name="python3")
        try:
            runner.preprocess(notebook, {"metadata": {"path": scratch}})
        except CellExecutionError as e:
            print(e)
            return 1
    cells = [c for c in notebook.cells if c.cell_type == "code"]
    print(f"{path.name}: {len(cells)} code cells ran in {time.monotonic() - start:.1f} s")
    for i, cell in enumerate(cells, 1):
        for out in cell.get("outputs", []):
            if out.get("output_type") == "stream" and out.get("name") == "stdout":
                print(f"[{i}]", out["text"].rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
