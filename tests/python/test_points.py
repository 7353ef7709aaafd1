"""Points and derived values through Python against lomtool's numbers for the same curves, and
the shapes and dtypes of what comes back."""

import math

import numpy as np
import pytest

import lom
from conftest import SOURCE, lomtool_json


def as_array(points):
    return np.array([[math.nan if v is None else v for v in p] for p in points], dtype=float)


def sample_parameters(curve):
    """The parameters of the one sampling routine: t0, t0 + h accumulated below t1, t1."""
    t0, t1 = curve.range
    ts = [t0]
    h = (t1 - t0) / (curve.sample_count - 1)
    t = t0
    while h > 0:
        nxt = t + h
        if not (nxt < t1 and nxt > t):
            break
        t = nxt
        ts.append(t)
    ts.append(t1)
    return np.array(ts)


def test_samples_and_points_are_lomtools(example):
    drawing = lom.read(example)
    sampled = lomtool_json("sample", example)["curves"]
    assert len(sampled) == len(drawing)
    for curve, expected in zip(drawing, sampled):
        assert curve.kind == expected["kind"]
        assert curve.range == (expected["tStart"], expected["tEnd"])
        samples = as_array(expected["samples"])
        np.testing.assert_array_equal(curve.samples(), samples)
        # The vectorised evaluation gives the very same doubles as the drawing.
        np.testing.assert_array_equal(curve.point_at(sample_parameters(curve)), samples)
        assert [list(p) for p in curve.point_at([curve.range[0]])] == [list(samples[0])]


def test_drawing_samples_are_the_curves_samples(example):
    drawing = lom.read(example)
    for curve, samples in zip(drawing, drawing.samples()):
        np.testing.assert_array_equal(curve.samples(), samples)


def test_derivatives_curvature_and_length_are_analyzes(example):
    drawing = lom.read(example)
    analyzed = lomtool_json("analyze", example, "--samples", 37)["curves"]
    for curve, expected in zip(drawing, analyzed):
        ts = np.array([p["t"] for p in expected["points"]])
        jets = curve.derivatives(ts)
        np.testing.assert_array_equal(jets[:, 0], as_array([p["point"] for p in expected["points"]]))
        np.testing.assert_array_equal(jets[:, 1], as_array([p["d1"] for p in expected["points"]]))
        np.testing.assert_array_equal(jets[:, 2], as_array([p["d2"] for p in expected["points"]]))
        curvature = np.array([math.nan if p["curvature"] is None else p["curvature"]
                              for p in expected["points"]])
        np.testing.assert_array_equal(curve.curvature(ts), curvature)
        assert curve.length() == expected["arcLength"]


@pytest.mark.parametrize("name,index", [("weights", 0), ("weights", 3), ("roeschel", 1),
                                        ("hermite", 2), ("hermiteroeschel", 0), ("taylor", 3),
                                        ("nurbs", 1)])
def test_construction_is_constructs(name, index):
    path = SOURCE / "examples" / f"{name}.lom"
    curve = lom.read(path)[index]
    t = curve.range[0] + 0.37 * (curve.range[1] - curve.range[0])
    expected = lomtool_json("construct", path, "--curve", index, "--t", repr(t))
    got = curve.construct(t)
    np.testing.assert_array_equal(got["point"], expected["point"])
    assert got["span"] == expected.get("span")
    assert len(got["levels"]) == len(expected["levels"])
    for level, want in zip(got["levels"], expected["levels"]):
        np.testing.assert_array_equal(level, as_array(want))
    if "weights" in expected:
        for level, want in zip(got["weights"], expected["weights"]):
            np.testing.assert_array_equal(level, want)
    np.testing.assert_array_equal(got["basis"], expected["basis"])
    np.testing.assert_array_equal(curve.basis(t), expected["basis"])
    assert len(got["pieces"]) == len(expected.get("pieces", []))
    for piece, want in zip(got["pieces"], expected.get("pieces", [])):
        assert piece["index"] == want["index"]
        np.testing.assert_array_equal(piece["point"], want["point"])
        assert piece["blend"] == want["blend"]


def test_construction_refuses_t_outside_the_range():
    curve = lom.Bezier([[0, 0], [1, 1]])
    with pytest.raises(ValueError, match=r"t must lie from 0 to 1 \(the range of the curve\), not 1.5"):
        curve.construct(1.5)


@pytest.fixture
def spline():
    return lom.BSpline([[0, 0], [1, 2], [3, 2], [4, 0], [6, 1]], weights=[1, 2, 1, 1, 3])


SHAPES = [
    (0.5, (2,)),
    (1, (2,)),
    (np.float64(0.5), (2,)),
    (np.array(0.5), (2,)),
    ([0.1, 0.2, 0.3], (3, 2)),
    (np.zeros(0), (0, 2)),
    (np.linspace(0, 2, 12).reshape(3, 4), (3, 4, 2)),
    (np.arange(5, dtype=np.int32), (5, 2)),
    (np.linspace(0, 2, 10)[::3], (4, 2)),
]


@pytest.mark.parametrize("t,shape", SHAPES)
def test_array_shapes_and_dtypes(spline, t, shape):
    points = spline.point_at(t)
    assert points.shape == shape and points.dtype == np.float64
    jets = spline.derivatives(t)
    assert jets.shape == shape[:-1] + (3, 2) and jets.dtype == np.float64
    assert spline.derivatives(t, order=1).shape == shape[:-1] + (2, 2)
    np.testing.assert_array_equal(jets[..., 0, :], points)
    basis = spline.basis(t)
    assert basis.shape == shape[:-1] + (5,)
    # The points times the blending values add up to the curve point.
    np.testing.assert_allclose(basis @ spline.points, points, atol=1e-12)
    curvature = spline.curvature(t)
    if shape == (2,) and np.ndim(t) == 0 and isinstance(t, (int, float)):
        assert isinstance(curvature, float)
    else:
        assert np.shape(curvature) == shape[:-1]


def test_every_element_is_the_scalar_value(spline):
    ts = np.linspace(-0.5, 2.5, 3001)  # past the ends, and long enough to leave the GIL
    points = spline.point_at(ts)
    for i in range(0, len(ts), 97):
        np.testing.assert_array_equal(points[i], spline.point_at(float(ts[i])))
        np.testing.assert_array_equal(spline.derivatives(ts)[i], spline.derivatives(float(ts[i])))


def test_stored_fields_have_their_shapes_and_dtypes(example):
    for curve in lom.read(example):
        n = len(curve.points)
        assert curve.points.shape == (n, 2) and curve.points.dtype == np.float64
        assert curve.knots.dtype == np.float64
        if curve.kind <= 4 or curve.kind == 8:
            assert curve.weights.shape == (n,) and curve.weights.dtype == np.float64
            assert curve.homogeneous.shape == (n, 3)
            np.testing.assert_allclose(curve.homogeneous[:, 1:] / curve.weights[:, None],
                                       curve.points)
        else:
            assert curve.weights is None and curve.homogeneous is None
        if curve.kind in (6, 7):
            assert curve.group_sizes.dtype == np.int32 and curve.group_sizes.sum() == n
        assert (curve.nodes is not None) == (curve.kind == 6)
        assert (curve.t0 is not None) == (curve.kind == 5)


@pytest.mark.parametrize("t", [math.nan, math.inf, -math.inf, 1e308, -1e308])
def test_wild_parameters_do_not_crash(example, t):
    for curve in lom.read(example):
        assert curve.point_at(t).shape == (2,)
        assert curve.point_at(np.full(3, t)).shape == (3, 2)
        assert curve.derivatives(t).shape == (3, 2)
        assert curve.basis(t).ndim == 1
        curve.curvature(t)



def test_threads_give_the_same_values_as_one(example):
    # Long enough to be cut into blocks; an odd count leaves a short last one.
    default = lom.set_threads(1)
    try:
        for curve in lom.read(example):
            ts = np.linspace(curve.range[0] - 0.1, curve.range[1] + 0.1, 100_003)
            alone = [curve.point_at(ts), curve.derivatives(ts), curve.curvature(ts),
                     curve.basis(ts)]
            lom.set_threads(default)
            shared = [curve.point_at(ts), curve.derivatives(ts), curve.curvature(ts),
                      curve.basis(ts)]
            lom.set_threads(1)
            for a, b in zip(alone, shared):
                np.testing.assert_array_equal(a, b)
    finally:
        assert lom.set_threads(0) == 1
    assert lom.set_threads(0) == default
