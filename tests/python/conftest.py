"""Shared fixtures of the Python module's tests.

The module and lomtool are taken from the build directory: $LOM_BUILD_DIR, or build/ in
the source tree.
"""

import json
import os
import pathlib
import subprocess
import sys

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("LOM_BUILD_DIR", SOURCE / "build")).resolve()
sys.path.insert(0, str(BUILD / "python"))

import lom  # noqa: E402  (after the path is set)

LOMTOOL = BUILD / "src" / "cli" / "lomtool"
EXAMPLES = sorted((BUILD / "examples").glob("*.lom"))


def lomtool(*args, check=True):
    """Runs lomtool; returns (exit status, standard output, standard error)."""
    if not LOMTOOL.exists():
        pytest.skip("lomtool is not built")
    run = subprocess.run([str(LOMTOOL), *map(str, args)], capture_output=True)
    if check and run.returncode != 0:
        raise AssertionError(f"lomtool {args} failed: {run.stderr.decode()}")
    return run.returncode, run.stdout.decode(), run.stderr.decode()


def lomtool_json(*args):
    return json.loads(lomtool(*args)[1])


def lomtool_error(*args):
    """The message of a failing lomtool run, without the program name."""
    status, _, err = lomtool(*args, check=False)
    assert status == 1, err
    assert err.startswith("lomtool: ") and err.count("\n") == 1, err
    return err[len("lomtool: "):-1]


@pytest.fixture(params=EXAMPLES, ids=[p.stem for p in EXAMPLES])
def example(request):
    """Every example drawing the build made."""
    return request.param


def pytest_collection_modifyitems(config, items):
    if not EXAMPLES:
        raise pytest.UsageError(f"no example drawings in {BUILD / 'examples'}: build first")
