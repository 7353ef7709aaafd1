"""lom.check against lomtool check --json on the same drawings."""

import json

import numpy as np
import pytest

import lom
from conftest import SOURCE, lomtool


def students(reference):
    """Drawings that differ from the reference as students' do."""
    same = lom.read(reference)
    moved = lom.read(reference)
    moved[0].points = moved[0].points + [0.05, 0.0]
    rebuilt = lom.read(reference)
    rebuilt[-1].order = max(2, rebuilt[-1].order - 1)
    fewer = lom.read(reference)
    del fewer[1]
    more = lom.read(reference)
    more.append(lom.Bezier([[50, 50], [51, 52]]))
    return {"same": same, "moved": moved, "rebuilt": rebuilt, "fewer": fewer, "more": more}


@pytest.mark.parametrize("name", ["same", "moved", "rebuilt", "fewer", "more"])
@pytest.mark.parametrize("tolerance", [None, 0.1])
def test_check_is_lomtools(tmp_path, name, tolerance):
    reference = SOURCE / "examples" / "parametrizations.lom"
    student = students(reference)[name]
    path = tmp_path / f"{name}.lom"
    lom.write(student, path)
    options = [] if tolerance is None else ["--tolerance", tolerance]
    status, out, _ = lomtool("check", path, reference, "--json", *options, check=False)
    expected = json.loads(out)
    del expected["student"], expected["reference"]
    got = lom.check(student, lom.read(reference), *([] if tolerance is None else [tolerance]))
    assert got == expected
    assert status == (0 if got["passed"] else 1)
    # A point moved by 0.05 cm is within 0.1 cm, not within 0.01.
    assert got["passed"] == (name in ("same", "more") or (name, tolerance) == ("moved", 0.1))


def test_check_refuses_a_tolerance_of_no_distance():
    d = lom.read(SOURCE / "examples" / "weights.lom")
    for tolerance in [0, -1, float("nan"), float("inf")]:
        with pytest.raises(ValueError, match="tolerance must be a distance in cm above 0"):
            lom.check(d, d, tolerance)
    assert np.isfinite(lom.check(d, d)["pairs"][0]["distance"])
