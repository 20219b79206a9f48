"""The CMake build step of the Python package (see pyproject.toml).

setuptools builds the package; its one extension, the compiled module
zelbar._zelbar, is built by the project's CMake for the interpreter running
the build, in a build folder of its own (build/pip), and copied into the
package. The version is the project's one version number, read from
CMakeLists.txt.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version() -> str:
    found = re.search(r"project\(Zelbar VERSION (\S+)", (ROOT / "CMakeLists.txt").read_text(encoding="utf-8"))
    if not found:
        sys.exit("CMakeLists.txt names no project version")
    return found.group(1)


def build_jobs() -> str:
    """The compilers to run at once: CMAKE_BUILD_PARALLEL_LEVEL, else as the project's build scripts choose."""
    if os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL"):
        return os.environ["CMAKE_BUILD_PARALLEL_LEVEL"]
    chosen = subprocess.run(["bash", "-c", 'source "$1"; zelbar_build_jobs', "_", str(ROOT / "scripts" / "jobs.sh")],
                            capture_output=True, text=True)
    return chosen.stdout.strip() if chosen.returncode == 0 and chosen.stdout.strip() else str(os.cpu_count() or 2)


class CMakeBuild(build_ext):
    """Builds the compiled module with CMake: only its target and what it needs."""

    def build_extension(self, ext: Extension) -> None:
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                        f"-DPython3_EXECUTABLE={sys.executable}", "-DZELBAR_GUI=OFF", "-DZELBAR_BENCH=OFF"],
                       check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "zelbar_python", "--parallel", build_jobs()],
                       check=True)
        built = sorted((build_dir / "python" / "zelbar").glob("_zelbar*.so"))
        if len(built) != 1:
            sys.exit(f"the build made {len(built)} compiled modules in {build_dir / 'python' / 'zelbar'}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)
        # The debugging information stays in the build folder.
        if shutil.which("strip"):
            subprocess.run(["strip", "--strip-debug", str(target)], check=True)


setup(
    version=project_version(),
    ext_modules=[Extension("zelbar._zelbar", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build/pip"}},
)
