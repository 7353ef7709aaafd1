"""The operations that make or cut curves, against lomtool's commands on the same drawings:
the same numbers, the same files, the same refusals."""

import json

import numpy as np
import pytest

import lom
from conftest import BUILD, EXAMPLES, SOURCE, lomtool, lomtool_error, lomtool_json

NURBS = BUILD / "examples" / "nurbs.lom"
WEIGHTS = SOURCE / "examples" / "weights.lom"


def converted(tmp_path, source, *options):
    out = tmp_path / "lomtool.lom"
    lomtool("convert", source, out, *options)
    return out.read_bytes()


def written(tmp_path, curves):
    out = tmp_path / "python.lom"
    lom.write(curves, out)
    return out.read_bytes()


def test_to_nurbs_is_converts(example, tmp_path):
    drawing = lom.read(example)
    status, _, said = lomtool("convert", example, tmp_path / "lomtool.lom", "--to", "nurbs",
                              check=False)
    if status != 0:  # a NURBS curve is one already: refused alike
        with pytest.raises(ValueError) as caught:
            [c.to_nurbs() for c in drawing]
        assert said.endswith(f": {caught.value}\n")
        return
    assert written(tmp_path, [c.to_nurbs() for c in drawing]) == (
        tmp_path / "lomtool.lom").read_bytes()


@pytest.mark.parametrize("options,operation", [
    (["--insert-knot", "0.5"], lambda c: c.insert_knot(0.5)),
    (["--insert-knot", "0.5", "--times", "2"], lambda c: c.insert_knot(0.5, times=2)),
    (["--refine"], lambda c: c.refine()),
    (["--simplify", "--tolerance", "0.01"], lambda c: c.simplify(0.01)[0]),
])
def test_knot_operations_are_converts(tmp_path, options, operation):
    drawing = lom.read(NURBS)
    assert written(tmp_path, [operation(drawing[0])] + list(drawing[1:])) == converted(
        tmp_path, NURBS, *options, "--curve", "0")


def test_an_inserted_knot_goes_again_and_a_needed_one_is_refused(tmp_path):
    curve = lom.read(NURBS)[0]
    removed, times, distance = curve.insert_knot(0.5).remove_knot(0.5)
    assert times == 1 and distance < 1e-12
    np.testing.assert_allclose(removed.points, curve.points, atol=1e-12)
    _, said, _ = lomtool("convert", NURBS, tmp_path / "x.lom", "--remove-knot", "0.2",
                         "--tolerance", "2", "--curve", "0")
    kept, times, distance = curve.remove_knot(0.2, tolerance=2)
    assert said == f"distance {distance!r}\n" and times == 1
    with pytest.raises(ValueError) as caught:
        curve.remove_knot(0.2, tolerance=0.5)
    assert lomtool_error("convert", NURBS, tmp_path / "y.lom", "--remove-knot", "0.2",
                         "--tolerance", "0.5", "--curve", "0").endswith(str(caught.value))
    with pytest.raises(ValueError):
        lom.Bezier([[0, 0], [1, 1]]).insert_knot(0.5)


def test_nurbs_split_and_raise_keep_the_curve():
    curve = lom.read(NURBS)[0]
    first, second = curve.split(0.4)
    assert first.range == (0.0, 0.4) and second.range == (0.4, 1.0)
    ts = np.linspace(0, 0.4, 9)
    np.testing.assert_allclose(first.point_at(ts), curve.point_at(ts), atol=1e-12)
    raised = curve.raise_degree()
    assert raised.order == curve.order + 1
    ts = np.linspace(*curve.range, 17)
    np.testing.assert_allclose(raised.point_at(ts), curve.point_at(ts), atol=1e-12)


def test_measure_and_divide_are_lomtools():
    drawing = lom.read(WEIGHTS)
    for index, curve in enumerate(drawing):
        t0, t1 = curve.range
        a, b = t0 + 0.25 * (t1 - t0), t0 + 0.75 * (t1 - t0)
        expected = lomtool_json("measure", WEIGHTS, "--curve", index, "--from", repr(a),
                                "--to", repr(b))
        del expected["curve"]
        assert curve.measure(a, b) == expected
        for option, value in [("count", 7), ("length", 1.5)]:
            expected = lomtool_json("divide", WEIGHTS, "--curve", index, f"--{option}", value)
            got = curve.divide(**{option: value})
            assert got["length"] == expected["length"]
            np.testing.assert_array_equal(got["t"], [p["t"] for p in expected["points"]])
            np.testing.assert_array_equal(got["s"], [p["s"] for p in expected["points"]])
            np.testing.assert_array_equal(got["points"], [p["point"] for p in expected["points"]])


def same_intersections(got, expected):
    assert len(got["intersections"]) == len(expected["intersections"])
    for g, e in zip(got["intersections"], expected["intersections"]):
        assert list(g["curves"]) == e["curves"] and list(g["t"]) == e["t"]
        assert g["point"].tolist() == e["point"] and g["kind"] == e["kind"]
    assert [(list(o["curves"]), [list(t) for t in o["t"]]) for o in got["overlaps"]] == [
        (o["curves"], o["t"]) for o in expected["overlaps"]]


def test_intersections_are_lomtools(example):
    drawing = lom.read(example)
    same_intersections(drawing.intersect(), lomtool_json("intersect", example))
    if len(drawing) > 1:
        same_intersections(drawing.intersect(curve=1), lomtool_json("intersect", example,
                                                                    "--curve", 1))
        pair = lomtool_json("intersect", example, "--curve", 0, "--with", 1)
        same_intersections(drawing.intersect(curve=0, with_=1), pair)
        same_intersections(drawing[0].intersect(drawing[1]), pair)


def test_two_lines_cross_once():
    found = lom.Bezier([[0, 0], [2, 2]]).intersect(lom.Bezier([[0, 2], [2, 0]]))
    assert len(found["intersections"]) == 1 and found["overlaps"] == []
    hit = found["intersections"][0]
    np.testing.assert_allclose(hit["point"], [1, 1], atol=1e-12)
    np.testing.assert_allclose(hit["t"], [0.5, 0.5], atol=1e-12)
    assert hit["kind"] == "crossing"


def test_fit_is_lomtools(tmp_path):
    x = np.linspace(0, 6, 40)
    points = np.column_stack([x, np.sin(x)])
    text = tmp_path / "points.txt"
    text.write_text("".join(f"{a!r} {b!r}\n" for a, b in points))
    for options, kwargs in [(["--order", 4, "--points", 8], {"order": 4, "control_points": 8}),
                            (["--order", 3, "--tolerance", 0.01, "--ends", "free",
                              "--parametrization", "centripetal"],
                             {"order": 3, "tolerance": 0.01, "ends": "free",
                              "parametrization": "centripetal"})]:
        out = tmp_path / "fit.lom"
        out.unlink(missing_ok=True)
        expected = json.loads(lomtool("fit", text, out, *options)[1])
        got = lom.fit(points, **kwargs)
        assert written(tmp_path, [got["curve"]]) == out.read_bytes()
        np.testing.assert_array_equal(got["curve"].points, expected["controlPoints"])
        np.testing.assert_array_equal(got["parameters"], expected["parameters"])
        assert got["maxDeviation"] == expected["maxDeviation"]
        assert got["rmsDeviation"] == expected["rmsDeviation"]
        assert len(got["deviations"]) == len(points)
        assert got["maxDeviation"] == max(got["deviations"])


@pytest.mark.parametrize("points,kwargs,message", [
    ([[0, 0], [1, 1]], {"order": 4}, "fewer points than the order|points"),
    ([[0, 0], [1, 1], [2, 0], [3, 1]], {"order": 11}, "order"),
    ([[0, 0], [1, 1], [2, 0], [3, 1]], {"control_points": 2, "tolerance": 0.1}, "not both"),
    ([[0, 0], [1, 1], [2, 0], [3, 1]], {"ends": "loose"}, "ends must be"),
    ([[0, 0, 0]], {}, r"shape \(n, 2\)"),
])
def test_fit_refusals(points, kwargs, message):
    with pytest.raises(ValueError, match=message):
        lom.fit(points, **kwargs)


@pytest.mark.parametrize("continuity", [1, 2, 3])
def test_blend_is_lomtools(tmp_path, continuity):
    drawing = lom.read(WEIGHTS)
    out = tmp_path / "blend.lom"
    expected = json.loads(lomtool("blend", WEIGHTS, out, "--from", "0:end", "--to", "3:start",
                                  "--continuity", f"G{continuity}", "--bulge", "1,2")[1])
    made = lom.blend(drawing[0], "end", drawing[3], "start", continuity=continuity,
                     bulge=(1, 2))
    assert written(tmp_path, list(drawing) + [made["curve"]]) == out.read_bytes()
    assert (made["start"], made["end"], list(made["bulge"])) == (
        expected["start"], expected["end"], expected["bulge"])
    assert made["note"] == expected.get("note", "")


def test_match_is_lomtools(tmp_path):
    drawing = lom.read(WEIGHTS)
    out = tmp_path / "match.lom"
    lomtool("match", WEIGHTS, out, "--curve", "0:end", "--to", "3:start", "--continuity", "G1")
    drawing[0] = lom.match(drawing[0], "end", drawing[3], "start", continuity=1)
    assert written(tmp_path, drawing) == out.read_bytes()
    with pytest.raises(ValueError, match='end must be "start" or "end"'):
        lom.match(drawing[0], "middle", drawing[3], "start")
    with pytest.raises(ValueError, match="continuity must be 0, 1 or 2"):
        lom.match(drawing[0], "end", drawing[3], "start", continuity=3)


@pytest.mark.parametrize("options,kwargs", [
    (["--distance", "0.5"], {"distance": 0.5}),
    (["--distance", "-0.3", "--tolerance", "0.0001", "--side", "both"],
     {"distance": -0.3, "tolerance": 0.0001, "side": "both"}),
])
def test_offsets_are_lomtools(tmp_path, options, kwargs):
    drawing = lom.read(WEIGHTS)
    out = tmp_path / "offset.lom"
    expected = json.loads(lomtool("offset", WEIGHTS, out, "--curve", 3, *options)[1])
    made = drawing[3].offset(**kwargs)
    assert written(tmp_path, list(drawing) + made["curves"]) == out.read_bytes()
    assert made["maxDeviation"] == expected["maxDeviation"]
    assert made["maxDeviation"] <= kwargs.get("tolerance", 0.001)
    with pytest.raises(ValueError, match='side must be "left", "right" or "both"'):
        drawing[3].offset(0.5, side="up")
    with pytest.raises(ValueError):
        drawing[3].offset(0.0)


def test_the_nearest_point_lies_on_the_curve():
    line = lom.Bezier([[0, 0], [4, 0]])
    near = line.nearest((1, 2))
    assert near["t"] == pytest.approx(0.25) and near["distance"] == pytest.approx(2.0)
    np.testing.assert_allclose(near["point"], line.point_at(near["t"]), atol=1e-12)
