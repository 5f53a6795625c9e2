"""Builds the package orrery's compiled module with the project's own CMake
build, so that the wheel's systems are the programs' systems, bit for bit
(the same sources, the same compiler options).

The version is the library's: the one in CMakeLists.txt's project() line.

Only what the module needs is built: the static library and the module,
linked into one file (_orrery.*.so) that needs nothing beside it at run time
but the C++ runtime. The environment can steer the build:
  CMAKE_ARGS                 more arguments for CMake's configuration step
  CMAKE_BUILD_PARALLEL_LEVEL jobs (default: every core)
  ORRERY_BUILD_DIR           a build directory to keep between builds
ccache is used when it is on PATH.
"""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def library_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    found = re.search(r"project\(\s*orrery\s+VERSION\s+([0-9]+\.[0-9]+\.[0-9]+)", text)
    if not found:
        raise RuntimeError("CMakeLists.txt names no project(orrery VERSION x.y.z)")
    return found.group(1)


class CMakeBuild(build_ext):
    """Configures and builds the target orrery_python, and puts the module
    where setuptools packs it."""

    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if cmake is None:
            raise RuntimeError("building orrery needs CMake 3.25 or later (Debian: cmake)")
        build_dir = pathlib.Path(os.environ.get("ORRERY_BUILD_DIR") or pathlib.Path(self.build_temp) / "cmake")
        build_dir.mkdir(parents=True, exist_ok=True)
        args = [
            f"-DCMAKE_BUILD_TYPE={'Debug' if self.debug else 'Release'}",
            f"-DPython3_EXECUTABLE={sys.executable}",
            # The library and the module only; the module takes the static
            # library into itself.
            "-DORRERY_BUILD_PROGRAMS=OFF",
            "-DORRERY_BUILD_TESTS=OFF",
            "-DORRERY_BUILD_BENCH=OFF",
            "-DORRERY_BUILD_SHARED=OFF",
            "-DORRERY_BUILD_PYTHON=ON",
        ]
        try:  # pybind11 as a Python package (pip's), where there is one
            import pybind11
            args.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake finds Debian's pybind11-dev by itself
        if shutil.which("ccache"):
            args.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        args += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        subprocess.run([cmake, "-S", str(ROOT), "-B", str(build_dir), *args], check=True)
        build = [cmake, "--build", str(build_dir), "--target", "orrery_python"]
        if self.parallel:
            build += ["-j", str(self.parallel)]
        elif "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            build += ["-j", str(os.cpu_count() or 1)]
        subprocess.run(build, check=True)

        built = sorted((build_dir / "python" / "orrery").glob("_orrery*.so"))
        if len(built) != 1:
            raise RuntimeError(f"expected one module _orrery*.so in {build_dir / 'python' / 'orrery'}, found {built}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    version=library_version(),
    # No sources of its own: CMake builds it (CMakeBuild).
    ext_modules=[Extension("orrery._orrery", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
