# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
"""The wheel's native part (pyproject.toml holds the rest): libbrumvik,
libbrumvik_env and libbrumvik_sweep, installed by CMake from a build of this
tree (BRUMVIK_BUILD_DIR, else one made here) and put into the package as
brumvik/_native/, laid out as an installed lib/ folder so that each finds
libbrumvik by its run path; brumvik/_location.py names it."""

import os
import shutil
import subprocess
from pathlib import Path

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution
from wheel.bdist_wheel import bdist_wheel

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
# soname: folder under _native/, as the install lays them out
LIBRARIES = {"libbrumvik.so.1": ".", "libbrumvik_env.so.1": "brumvik",
             "libbrumvik_sweep.so.1": "brumvik"}
TARGETS = ["brumvik", "brumvik_env", "brumvik_sweep"]


def run(*command):
    subprocess.run([str(part) for part in command], check=True)


def installed_prefix(work):
    """Installs the libraries' components of a CMake build into work/prefix."""
    build = os.environ.get("BRUMVIK_BUILD_DIR")
    if build:
        run("cmake", "--build", build, "--target", *TARGETS)
    else:
        build = work / "cmake"
        run("cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
            "-DBRUMVIK_BUILD_TESTS=OFF", "-DBRUMVIK_INSTALL_PROGRAMS=OFF")
        run("cmake", "--build", build, "--target", *TARGETS)
    prefix = work / "prefix"
    shutil.rmtree(prefix, ignore_errors=True)
    for component in ("runtime", "python"):
        run("cmake", "--install", build, "--prefix", prefix, "--component", component)
    return prefix


class BuildWithLibraries(build_py):
    def run(self):
        super().run()
        work = Path(self.get_finalized_command("build").build_temp).resolve()
        work.mkdir(parents=True, exist_ok=True)
        prefix = installed_prefix(work)
        native = Path(self.build_lib) / "brumvik" / "_native"
        shutil.rmtree(native, ignore_errors=True)
        for soname, folder in LIBRARIES.items():
            found = sorted(p for p in prefix.rglob(soname) if "python" not in p.parts[-2])
            if not found:
                raise RuntimeError(f"the CMake install made no {soname} (under {prefix})")
            target = native / folder / soname
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(found[0].resolve(), target)  # a wheel holds no links
            target.chmod(0o755)
        (Path(self.build_lib) / "brumvik" / "_location.py").write_text(
            "# SPDX-License-Identifier: MIT\n# SPDX-FileCopyrightText: the brumvik authors\n"
            '"""Written by the wheel\'s build: the library in this package."""\n\n'
            'LIBRARY = "_native/libbrumvik.so.1"\n')


class WithLibraries(Distribution):
    """Installed where platform-specific files go (platlib)."""

    def has_ext_modules(self):
        return True


class PlatformWheel(bdist_wheel):
    """Any Python 3 (the libraries are loaded by ctypes), this platform only."""

    def get_tag(self):
        return ("py3", "none", super().get_tag()[2])


setup(distclass=WithLibraries, cmdclass={"build_py": BuildWithLibraries, "bdist_wheel": PlatformWheel})
