"""Curves from extreme and contradictory arguments: every call either works or raises a
Python exception, never takes the interpreter down, and what is made writes and reads back."""

import math
import random

import numpy as np
import pytest

import lom

EXTREMES = [0.0, 1e-300, 1e300, 1e-8, 1e154, 2.0**53, 3.5]


def value(rng):
    if rng.random() < 0.5:
        return rng.choice(EXTREMES) * rng.choice([1, -1])
    return rng.uniform(-10, 10)


def random_curve(rng):
    n = rng.randint(1, 10)
    points = [[value(rng), value(rng)] for _ in range(n)]
    weights = [value(rng) for _ in range(n)] if rng.random() < 0.5 else None
    shape = rng.choice(["ordinary", "begin_to_end", "closed", 7, -1])
    order = rng.randint(-3, 12)
    style = {"sample_count": rng.choice([2, 3, 50])}
    kind = rng.randint(1, 8)
    sizes = []
    while sum(sizes) < n:
        sizes.append(rng.randint(1, n - sum(sizes)))
    make = {
        1: lambda: lom.Interpolation(points, weights, rng.choice(["chordal", "centripetal", 5]),
                                     **style),
        2: lambda: lom.Bezier(points, weights, **style),
        3: lambda: lom.BSpline(points, order, shape, weights, **style),
        4: lambda: lom.Roeschel(points, order, shape, rng.choice(["uniform", 4]), weights, **style),
        5: lambda: lom.Taylor(value(rng), points, **style),
        6: lambda: lom.Hermite(points, sizes, [value(rng) + i for i in range(len(sizes))], **style),
        7: lambda: lom.HermiteRoeschel(points, sizes, order, shape, **style),
        8: lambda: lom.Nurbs(points, sorted(value(rng) for _ in range(n + order)) if
                             rng.random() < 0.5 else None, order, weights, **style),
    }[kind]
    try:
        return make()
    except ValueError:
        return None


@pytest.mark.parametrize("seed", range(4))
def test_extreme_curves_never_crash(seed, tmp_path):
    rng = random.Random(seed)
    made = 0
    for _ in range(60):
        c = random_curve(rng)
        if c is None:
            continue
        made += 1
        t0, t1 = c.range
        ts = np.array([t0, t1, (t0 + t1) / 2, math.nan, math.inf, -1e300])
        assert c.point_at(ts).shape == (6, 2)
        c.samples()
        c.derivatives(ts), c.curvature(ts), c.basis(ts), c.comb(teeth=5)
        for call in [c.length, lambda: c.construct(t0), c.to_bezier, c.raise_degree,
                     lambda: c.split(0.5)]:
            try:
                call()
            except ValueError:
                pass
        d = lom.Drawing([c])
        for ext in ["svg", "eps", "dxf"]:
            try:
                d.export(tmp_path / f"x.{ext}")
            except lom.FileError:
                pass  # a DXF spline cannot hold every curve: said, not crashed
        lom.write(d, tmp_path / "x.lom")
        assert lom.read(tmp_path / "x.lom")[0] == c
        assert lom.from_json(d.to_json())[0] == c
    assert made > 20
