"""examples/grading.py over the example drawings."""

import importlib.util
import os
import subprocess
import sys

import numpy as np

import lom
from conftest import BUILD, EXAMPLES, SOURCE


def run(*args):
    env = dict(os.environ, PYTHONPATH=str(BUILD / "python"))
    return subprocess.run([sys.executable, str(SOURCE / "examples" / "grading.py"), *map(str, args)],
                          capture_output=True, text=True, env=env)


def test_the_table_has_every_curves_length_and_curvature():
    result = run(BUILD / "examples", "--no-plot")
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    curves = [(path.name, i, c) for path in EXAMPLES for i, c in enumerate(lom.read(path))]
    assert len(lines) == len(curves)
    for line, (name, index, curve) in zip(lines, curves):
        words = line.split()
        assert words[:3] == [name, str(index), curve.kind_name]
        assert float(words[4]) == round(curve.length(), 4)
        ts = np.linspace(*curve.range, 2000)
        assert float(words[8]) == round(float(np.nanmax(np.abs(curve.curvature(ts)))), 4)


def test_plots_or_says_why_not(tmp_path):
    result = run(BUILD / "examples", "--save", tmp_path)
    assert result.returncode == 0, result.stderr
    if importlib.util.find_spec("matplotlib") is None:
        assert "Matplotlib is not installed" in result.stderr
        assert list(tmp_path.iterdir()) == []
    else:
        assert sorted(p.name for p in tmp_path.iterdir()) == sorted(f"{p.stem}.png" for p in EXAMPLES)


def test_a_damaged_drawing_is_named_and_the_rest_graded(tmp_path):
    (tmp_path / "a.lom").write_bytes((SOURCE / "examples" / "weights.lom").read_bytes())
    (tmp_path / "b.lom").write_bytes(b"\x01\x00\x00\x00\x04")
    result = run(tmp_path, "--no-plot")
    assert result.returncode == 0
    assert len(result.stdout.splitlines()) == 5
    assert result.stderr.startswith("b.lom: cannot be graded: ")
    assert run(tmp_path / "none").returncode == 1


def test_each_drawing_is_checked_against_the_reference(tmp_path):
    reference = SOURCE / "examples" / "weights.lom"
    (tmp_path / "good.lom").write_bytes(reference.read_bytes())
    changed = lom.read(reference)
    changed[4].order = 4
    lom.write(changed, tmp_path / "changed.lom")
    result = run(tmp_path, "--no-plot", "--reference", reference)
    assert result.returncode == 0, result.stderr
    verdicts = [line for line in result.stdout.splitlines() if "check against" in line]
    assert [v.split()[0] for v in verdicts] == ["changed.lom", "good.lom"]
    assert verdicts[0].endswith("failed (1 curves)") and verdicts[1].endswith("passed")
    assert run(tmp_path, "--reference", tmp_path / "missing.lom").returncode == 1
