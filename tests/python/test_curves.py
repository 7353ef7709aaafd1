"""Curves made and changed from Python, their conversions, the drawing as a list, exports and
imports; every mistake a Python exception that leaves things as they were."""

import json
import re
import struct
import threading

import numpy as np
import pytest

import lom
from conftest import SOURCE, lomtool


def json_of(curve):
    return lom.Drawing([curve]).to_json()


def test_the_json_example_of_the_docs_is_lom_hermite():
    text = """{"curves": [
      {"kind": 6, "color": [255, 0, 0],
       "groupPoints": [[0, 0], [1, 0], [1, 1]], "groupSizes": [2, 1], "nodes": [0, 1]}
    ]}"""
    made = lom.Hermite([[0, 0], [1, 0], [1, 1]], group_sizes=[2, 1], nodes=[0, 1],
                       color=(255, 0, 0))
    assert made == lom.from_json(text)[0]
    # y = x^2 between the nodes.
    x, y = made.point_at(0.5)
    assert abs(y - x * x) < 1e-14


def test_properties_read_and_write_every_stored_field():
    c = lom.BSpline([[0, 0], [1, 2], [3, 2], [4, 0]], weights=[1, 2, 2, 1])
    c.order = 3
    c.shape = "closed"
    c.sample_count = 33
    c.color = (1, 2, 3)
    c.line_width = 0.2
    c.show_polygon = False
    c.point_list_color = (4, 5, 6)
    c.point_list_line_width = 0.5
    assert (c.order, c.shape, c.sample_count, c.color, c.line_width, c.show_polygon,
            c.point_list_color, c.point_list_line_width) == (3, "closed", 33, (1, 2, 3), 0.2,
                                                           False, (4, 5, 6), 0.5)
    np.testing.assert_array_equal(c.weights, [1, 2, 2, 1])
    c.weights = [1, 1, 1, 1]
    np.testing.assert_array_equal(c.points, [[0, 0], [1, 2], [3, 2], [4, 0]])
    c.points = [[0, 0], [1, 1], [2, 0], [3, 1], [4, 0]]
    np.testing.assert_array_equal(c.weights, np.ones(5))
    c.homogeneous = [[2, 0, 0], [1, 1, 1], [2, 4, 0]]
    np.testing.assert_array_equal(c.points, [[0, 0], [1, 1], [2, 0]])
    assert c.order == 3 and len(c.samples()) >= 33
    stored = json.loads(json_of(c))["curves"][0]
    assert stored["controlPoints"] == [[2, 0, 0], [1, 1, 1], [2, 4, 0]]
    assert (stored["order"], stored["shape"], stored["pointListLineWidth"]) == (3, 2, 0.5)


def test_an_order_the_points_cannot_carry_is_kept_but_lowered_in_use():
    points = [[0, 0], [1, 1], [2, 0]]
    high = lom.BSpline(points, order=6)
    assert high.order == 6 and "order 3" in repr(high)
    ts = np.linspace(*high.range, 9)
    np.testing.assert_array_equal(high.point_at(ts), lom.BSpline(points, order=3).point_at(ts))


def test_group_kinds_fields():
    h = lom.Hermite([[0, 0], [1, 0], [1, 1]], group_sizes=[2, 1], nodes=[0, 1])
    h.nodes = [0, 2]
    assert h.range == (0.0, 2.0)
    h.points = [[0, 0], [2, 0], [2, 4]]
    np.testing.assert_array_equal(h.point_at(2), [2, 4])
    t = lom.Taylor(1.0, [[1, 0], [0, 1], [-1, 0]])
    assert t.range == (0.0, 2.0) and t.t0 == 1.0
    t.t0 = 0.0
    assert t.range == (-1.0, 1.0)
    r = lom.HermiteRoeschel([[0, 0], [1, 1], [2, 0]], group_sizes=[1, 1, 1], order=3)
    r.group_sizes = [1, 2]
    np.testing.assert_array_equal(r.group_sizes, [1, 2])


# (make, exception, message): what the module says to a mistake.
MISTAKES = [
    (lambda: lom.Bezier([]), ValueError, r"points must be an array of shape \(n, 2\)"),
    (lambda: lom.Bezier([[0, 0, 0]]), ValueError, r"shape \(n, 2\)"),
    (lambda: lom.Bezier("ab"), ValueError, "points must be an array of numbers"),
    (lambda: lom.Bezier([[0, 0], [1, 1]], weights=[1]), ValueError, r"weights .* shape \(2,\)"),
    (lambda: lom.Bezier([[0, float("nan")]]), ValueError,
     "the control point 0 w\\*y is not a finite number"),
    (lambda: lom.Bezier([[0, 0]], sample_count=1), ValueError, "sampleCount 1 is outside 2 to 100000"),
    (lambda: lom.Bezier([[0, 0]], sample_count=2**40), ValueError, "does not fit"),
    (lambda: lom.Bezier([[0, 0]], color=(0, 256, 0)), ValueError, "color must be three integers"),
    (lambda: lom.Bezier([[0, 0]], color="red"), ValueError, "color must be three integers"),
    (lambda: lom.BSpline([[0, 0]], shape="round"), ValueError,
     'shape must be "ordinary", "begin_to_end" or "closed", not \'round\''),
    (lambda: lom.Interpolation([[0, 0]], parametrization=1.5), ValueError, "parametrization must be"),
    (lambda: lom.BSpline([[0, 0]], order=1.5), TypeError, ""),
    (lambda: lom.Hermite([[0, 0], [1, 1]], group_sizes=[1, 1], nodes=[1, 1]), ValueError,
     "nodes 0 and 1 are equal; the nodes of a Hermite curve must differ"),
    (lambda: lom.Hermite([[0, 0], [1, 1]], group_sizes=[1, 2], nodes=[0, 1]), ValueError,
     "the group sizes add up to 3, but the record holds 2 points"),
    (lambda: lom.Hermite([[0, 0], [1, 1]], group_sizes=[1, 1], nodes=[0]), ValueError,
     r"nodes must be an array of shape \(2,\)"),
    (lambda: lom.Hermite([[0, 0], [1, 1]], group_sizes=[1.0, 1.0], nodes=[0, 1]), ValueError,
     "group_sizes must be integers"),
    (lambda: lom.Hermite([[0, 0], [1, 1]], group_sizes=[2, 0], nodes=[0, 1]), ValueError,
     "group 1 has size 0"),
    (lambda: lom.HermiteRoeschel([[0, 0], [1, 1]], group_sizes=[2]), ValueError,
     "a Hermite Roeschel curve needs at least two groups"),
    (lambda: lom.Bezier([[0, 0], [1, 1]]).split(1.0), ValueError,
     "the split parameter must lie strictly between 0 and 1"),
    (lambda: lom.BSpline([[0, 0], [1, 1]]).split(0.5), ValueError, "only a Bezier curve can be split"),
    (lambda: lom.BSpline([[0, 0], [1, 1]]).raise_degree(), ValueError,
     "only a Bezier curve can be raised in degree"),
    (lambda: lom.Bezier([[0, 0], [1, 1]]).derivatives(0.5, order=3), ValueError,
     "order must be 0, 1 or 2"),
    (lambda: lom.Bezier([[0, 0], [1, 1]]).point_at("half"), TypeError,
     "t must be a number or an array of numbers"),
    (lambda: lom.Bezier([[0, 0], [1, 1]]).length(0, float("inf")), ValueError, "must be finite"),
    (lambda: lom.Bezier([[0, 0], [1, 1]]).comb(teeth=1), ValueError, "teeth must be from 2"),
]


@pytest.mark.parametrize("make,error,message", MISTAKES)
def test_mistakes_raise_python_exceptions(make, error, message):
    with pytest.raises(error, match=message):
        make()


SETTER_MISTAKES = [
    ("sample_count", 0, ValueError, "sampleCount 0 is outside 2 to 100000"),
    ("sample_count", "many", TypeError, "expected an integer"),
    ("color", (1, 2), ValueError, "color must be three integers"),
    ("line_width", float("inf"), ValueError, "the line width is not a finite number"),
    ("points", [[0, 0], [1, float("inf")]], ValueError, "is not a finite number"),
    ("points", np.zeros((0, 2)), ValueError, "n at least 1"),
    ("weights", [1, 2], ValueError, r"shape \(3,\)"),
    ("shape", 7.0, ValueError, "shape must be"),
    ("nodes", [0, 1], ValueError, "only a Hermite curve has nodes"),
    ("t0", 1.0, ValueError, "only a Taylor curve has t0"),
    ("knots", [0, 1], ValueError, "only a NURBS curve has knots of its own"),
    ("group_sizes", [1, 2], ValueError, "only Hermite and Hermite Roeschel curves"),
]


@pytest.mark.parametrize("name,value,error,message", SETTER_MISTAKES)
def test_a_refused_change_keeps_the_curve(name, value, error, message):
    c = lom.Roeschel([[0, 0], [1, 2], [3, 1]], order=2)
    before = json_of(c)
    with pytest.raises(error, match=message):
        setattr(c, name, value)
    assert json_of(c) == before


def test_nurbs_curves_are_the_json_forms_and_check_their_knots():
    points = [[0, 0], [1, 2], [3, 2], [4, 0], [6, 1]]
    made = lom.Nurbs(points, [0, 0, 0, 1, 2, 3, 3, 3], order=3, weights=[1, 2, 1, 1, 1])
    text = ('{"curves": [{"kind": 8, "order": 3, "controlPoints": [[1, 0, 0], [2, 2, 4], '
            '[1, 3, 2], [1, 4, 0], [1, 6, 1]], "knots": [0, 0, 0, 1, 2, 3, 3, 3]}]}')
    assert made == lom.from_json(text)[0]
    assert made.range == (0.0, 3.0) and made.order == 3
    np.testing.assert_array_equal(made.knots, [0, 0, 0, 1, 2, 3, 3, 3])
    np.testing.assert_array_equal(made.point_at([0.0, 3.0]), [[0, 0], [6, 1]])
    # Left out, the knots are clamped and uniform, as in the JSON form.
    assert lom.Nurbs(points) == lom.from_json(
        '{"curves": [{"kind": 8, "controlPoints": [[1, 0, 0], [1, 1, 2], [1, 3, 2], [1, 4, 0], '
        '[1, 6, 1]]}]}')[0]
    before = json_of(made)
    for knots, message in [([0, 1, 0, 1, 2, 3, 3, 3], "knot 2 is smaller than knot 1"),
                           ([0, 0, 1], "last knot index 2 does not match 5 points of order 3"),
                           ([0, 0, 0, 1, 2, 3, 3, float("nan")], "not a finite number")]:
        with pytest.raises(ValueError, match=message):
            made.knots = knots
    assert json_of(made) == before
    with pytest.raises(ValueError, match="order 31 is outside 2 to 30 for a NURBS curve"):
        lom.Nurbs(points, order=31)


def test_read_only_fields():
    c = lom.Bezier([[0, 0], [1, 1]])
    for name in ["kind", "range", "kind_name"]:
        with pytest.raises(AttributeError):
            setattr(c, name, 1)


def test_a_split_bezier_meets_at_t_and_keeps_its_points():
    c = lom.Bezier([[0, 0], [1, 3], [4, 3], [5, 0]], weights=[1, 2, 1, 1])
    first, second = c.split(0.3)
    np.testing.assert_allclose(first.point_at(1.0), c.point_at(0.3), atol=1e-14)
    np.testing.assert_allclose(second.point_at(0.0), c.point_at(0.3), atol=1e-14)
    s = np.linspace(0, 1, 11)
    np.testing.assert_allclose(first.point_at(s), c.point_at(0.3 * s), atol=1e-13)
    np.testing.assert_allclose(second.point_at(s), c.point_at(0.3 + 0.7 * s), atol=1e-13)
    raised = c.raise_degree()
    assert len(raised.points) == 5
    np.testing.assert_allclose(raised.point_at(s), c.point_at(s), atol=1e-13)


def test_bezier_pieces_trace_the_curve(example):
    for curve in lom.read(example):
        pieces = curve.to_bezier(with_ranges=True)
        assert pieces[0][1] == curve.range[0] and pieces[-1][2] == curve.range[1]
        assert len(curve.to_bezier()) == len(pieces)
        scale = max(1.0, np.abs(curve.samples()).max())
        for piece, a, b in pieces:
            assert piece.kind == 2
            # Up to the piece's end: a curve may jump there (a NURBS break).
            s = np.linspace(0, 1, 7)[:-1]
            np.testing.assert_allclose(piece.point_at(s), curve.point_at(a + s * (b - a)),
                                       atol=1e-9 * scale)
        np.testing.assert_allclose(pieces[-1][0].point_at(1.0), curve.point_at(curve.range[1]),
                                   atol=1e-9 * scale)


def test_length_of_a_segment_and_of_parts():
    line = lom.Bezier([[0, 0], [3, 4]])
    assert line.length() == pytest.approx(5.0, rel=1e-12)
    assert line.length(0.2, 0.6) == pytest.approx(2.0, rel=1e-12)
    assert line.length(0.6, 0.2) == line.length(0.2, 0.6)


def test_the_drawing_is_a_list_of_the_curves_themselves(tmp_path):
    a, b, c = (lom.Bezier([[i, 0], [i, 1]]) for i in range(3))
    d = lom.Drawing([a])
    d.append(c)
    d.insert(1, b)
    assert list(d) == [a, b, c] and d[1] is b and d[-1] is c
    assert [x is y for x, y in zip(d[::2], [a, c])] == [True, True]
    d[0].color = (9, 9, 9)  # a change through the drawing is a change of the curve
    assert a.color == (9, 9, 9)
    assert d.pop() is c and len(d) == 2
    del d[0]
    assert list(d) == [b]
    d.extend([a, a])
    assert len(d) == 3
    d[2] = c
    assert d[2] is c
    with pytest.raises(IndexError):
        d[3]
    with pytest.raises(TypeError):
        d.append("not a curve")
    with pytest.raises(TypeError, match="a drawing holds lom.Curve objects, not int"):
        d.extend([a, 1])
    with pytest.raises(TypeError, match="not str"):
        lom.Drawing(["x"])
    assert len(d) == 3
    d.clear()
    assert len(d) == 0 and repr(d) == "<lom.Drawing of 0 curves>"


def test_a_list_of_curves_serves_as_a_drawing(tmp_path):
    a, b = lom.Bezier([[0, 0], [1, 1]]), lom.BSpline([[0, 0], [1, 2], [3, 1]])
    lom.write([a, b], tmp_path / "list.lom")
    lom.write(lom.Drawing([a, b]), tmp_path / "drawing.lom")
    assert (tmp_path / "list.lom").read_bytes() == (tmp_path / "drawing.lom").read_bytes()
    assert lom.check([a, b], [b, a])["passed"]
    with pytest.raises(TypeError):
        lom.write([a, "b"], tmp_path / "never.lom")
    assert not (tmp_path / "never.lom").exists()


def test_curves_and_drawings_pickle(example):
    # For multiprocessing: the stored bytes travel, and come back the same.
    import pickle
    drawing = lom.read(example)
    again = pickle.loads(pickle.dumps(drawing))
    assert list(again) == list(drawing)
    assert pickle.loads(pickle.dumps(drawing[0])) == drawing[0]
    state = drawing.__getstate__()
    damaged = state[:8] + struct.pack("<i", 9) + state[12:]  # the kind of record 0
    with pytest.raises(ValueError, match="record 0 at byte 0: unknown kind 9"):
        lom.Drawing.__new__(lom.Drawing).__setstate__(damaged)


def test_a_copy_is_independent():
    a = lom.Bezier([[0, 0], [1, 1]])
    b = a.copy()
    assert a == b and a is not b
    b.color = (255, 0, 0)
    assert a != b and a.color == (0, 0, 0)


@pytest.mark.parametrize("ext", ["svg", "eps", "pdf", "dxf"])
def test_exports_write_lomtools_files(example, tmp_path, ext):
    (tmp_path / "mine").mkdir()
    (tmp_path / "theirs").mkdir()
    mine = tmp_path / "mine" / f"out.{ext}"
    status, _, said = lomtool("export", example, tmp_path / "theirs" / f"out.{ext}", check=False)
    if status != 0:  # refused alike, with the same reason
        with pytest.raises(lom.FileError) as caught:
            lom.read(example).export(mine)
        assert said.split(": ", 2)[-1] == str(caught.value).split(": ", 1)[-1] + "\n"
        assert not mine.exists()
        return
    lom.read(example).export(mine)
    theirs = (tmp_path / "theirs" / f"out.{ext}").read_bytes()
    if ext == "eps":  # the date of writing and the file's name differ
        strip = re.compile(rb"%%(CreationDate|Title):[^\n]*\n")
        assert strip.sub(b"", mine.read_bytes()) == strip.sub(b"", theirs)
    else:
        assert mine.read_bytes() == theirs


def test_export_with_combs_is_lomtools(tmp_path):
    source = SOURCE / "examples" / "weights.lom"
    lom.read(source).export(tmp_path / "mine.svg", comb=True)
    lomtool("export", source, tmp_path / "theirs.svg", "--comb")
    assert (tmp_path / "mine.svg").read_bytes() == (tmp_path / "theirs.svg").read_bytes()


@pytest.mark.parametrize("name,kwargs,message", [
    ("x.png", {}, "PNG images are drawn with Qt"),
    ("x.png", {"dpi": 100}, "PNG images are drawn with Qt"),
    ("x.gif", {}, 'cannot tell the format of ".*x.gif"'),
    ("x.svg", {"dpi": 100}, "dpi applies to PNG output only"),
    ("x.dxf", {"comb": True}, "comb applies to pictures"),
])
def test_exports_refused(tmp_path, name, kwargs, message):
    with pytest.raises(ValueError, match=message):
        lom.read(SOURCE / "examples" / "weights.lom").export(tmp_path / name, **kwargs)
    with pytest.raises(ValueError, match="there are no curves"):
        lom.Drawing().export(tmp_path / "empty.svg")
    assert list(tmp_path.iterdir()) == []


def test_a_failed_export_raises_a_file_error(tmp_path):
    with pytest.raises(lom.FileError, match="no/such"):
        lom.read(SOURCE / "examples" / "weights.lom").export(tmp_path / "no" / "such" / "x.svg")


def test_import_gives_what_lomtool_imports(tmp_path):
    source = SOURCE / "examples" / "interchange.dxf"
    drawing = lom.import_file(source)
    assert len(drawing) == 16  # every SPLINE is one NURBS curve
    lom.write(drawing, tmp_path / "mine.lom")
    _, said, _ = lomtool("import", source, tmp_path / "theirs.lom")
    assert (tmp_path / "mine.lom").read_bytes() == (tmp_path / "theirs.lom").read_bytes()
    into = lom.Drawing([lom.Bezier([[0, 0], [1, 1]])])
    assert into.import_file(source) + "\n" == said
    assert len(into) == 17
    svg = lom.import_file(SOURCE / "examples" / "interchange.svg")
    assert len(svg) > 0


def test_a_damaged_import_raises_and_adds_nothing(tmp_path):
    bad = tmp_path / "cut.dxf"
    bad.write_bytes((SOURCE / "examples" / "interchange.dxf").read_bytes()[:300])
    d = lom.Drawing()
    with pytest.raises(lom.FileError, match="cut.dxf"):
        d.import_file(bad)
    assert len(d) == 0
    with pytest.raises(lom.FileError):
        lom.import_file(SOURCE / "examples" / "weights.lom")


def test_evaluation_in_threads_sees_whole_curves():
    # One thread changes the curve while others evaluate it without the GIL: every result is
    # the old curve or the new one, never a mixture.
    c = lom.BSpline([[0, 0], [1, 2], [3, 2], [4, 0], [6, 1]])
    other = [[0, 5], [1, 7], [3, 7], [4, 5], [6, 6]]
    ts = np.linspace(*c.range, 20000)
    expected = {c.point_at(ts).tobytes(), lom.BSpline(other).point_at(ts).tobytes()}
    seen, errors = [], []

    def evaluate():
        try:
            for _ in range(20):
                seen.append(c.point_at(ts).tobytes())
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    threads = [threading.Thread(target=evaluate) for _ in range(4)]
    for t in threads:
        t.start()
    for i in range(200):
        c.points = other if i % 2 == 0 else [[0, 0], [1, 2], [3, 2], [4, 0], [6, 1]]
    for t in threads:
        t.join()
    assert not errors and set(seen) <= expected and len(seen) == 80
