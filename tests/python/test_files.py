"""The drawing file and its JSON form through Python: the same bytes and the same messages
as lomtool."""

import os
import shutil
import stat
import struct

import pytest

import lom
from conftest import SOURCE, lomtool, lomtool_error


def test_read_write_gives_the_file_back_byte_for_byte(example, tmp_path):
    out = tmp_path / "out.lom"
    lom.write(lom.read(example), out)
    assert out.read_bytes() == example.read_bytes()


def test_json_round_trip_and_dump_agree(example, tmp_path):
    drawing = lom.read(example)
    text = drawing.to_json()
    assert text == lomtool("dump", example)[1]
    out = tmp_path / "out.lom"
    lom.write(lom.from_json(text), str(out))
    assert out.read_bytes() == example.read_bytes()


def test_curves_made_in_python_write_what_lomtool_builds(tmp_path):
    curves = [
        lom.Interpolation([[0, 0], [1, 2], [3, 1]], weights=[1, 2, 1], parametrization="chordal"),
        lom.Bezier([[0, 0], [1, 3], [4, 3], [5, 0]], color=(255, 0, 0), line_width=0.1),
        lom.BSpline([[0, 0], [1, 2], [3, 2], [4, 0], [6, 1]], order=3, shape="closed"),
        lom.Roeschel([[0, 0], [1, 1], [2, 0], [3, 1], [4, 0]], order=2, shape="ordinary"),
        lom.Taylor(0.5, [[0, 0], [1, 0], [0, 2]], sample_count=50),
        lom.Hermite([[0, 0], [1, 0], [1, 1]], group_sizes=[2, 1], nodes=[0, 1]),
        lom.HermiteRoeschel([[0, 0], [1, 1], [2, 0], [3, 1]], group_sizes=[1, 1, 2],
                            show_polygon=False, point_list_color=(0, 0, 255),
                            point_list_line_width=0.05),
    ]
    json_file = tmp_path / "d.json"
    json_file.write_text(lom.Drawing(curves).to_json())
    lomtool("build", json_file, tmp_path / "built.lom")
    lom.write(lom.Drawing(curves), tmp_path / "python.lom")
    assert (tmp_path / "python.lom").read_bytes() == (tmp_path / "built.lom").read_bytes()
    info = lomtool("info", tmp_path / "python.lom")[1].splitlines()
    assert [line.split(": ", 1)[1] for line in info] == [repr(c)[len("<lom.Curve "):-1] for c in curves]


def patched(source, target, offset, data):
    raw = bytearray(source.read_bytes())
    raw[offset:offset + len(data)] = data
    target.write_bytes(bytes(raw))
    return target


# The damage sanitize.sh makes: a 47-byte header per record with lastIndex at byte 0, kind at
# 8 and sampleCount at 21; the first coordinate at 47.
DAMAGE = [
    ("kind", "weights", 8, struct.pack("<i", 9)),
    ("samples", "weights", 21, struct.pack("<i", 1)),
    ("nan", "weights", 47, struct.pack("<d", float("nan"))),
    ("count", "weights", 0, struct.pack("<i", 0x7FFFFFFF)),
    ("groups", "hermite", 47, struct.pack("<i", 0x7FFFFFFF)),
]


@pytest.mark.parametrize("name,source,offset,data", DAMAGE, ids=[d[0] for d in DAMAGE])
def test_a_damaged_file_raises_lomtools_message(tmp_path, name, source, offset, data):
    bad = patched(SOURCE / "examples" / f"{source}.lom", tmp_path / f"{name}.lom", offset, data)
    with pytest.raises(lom.FileError) as caught:
        lom.read(bad)
    assert str(caught.value) == lomtool_error("info", bad)
    assert "record 0 at byte 0" in str(caught.value)


def test_files_that_cannot_be_read_raise_file_errors(tmp_path):
    cut = tmp_path / "cut.lom"
    cut.write_bytes((SOURCE / "examples" / "hermite.lom").read_bytes()[:100])
    folder = tmp_path / "folder.lom"
    folder.mkdir()
    odd = tmp_path / "odd\nname\x1b[1m.lom"
    shutil.copy(cut, odd)
    for path in [cut, folder, tmp_path / "missing.lom", odd]:
        with pytest.raises(lom.FileError) as caught:
            lom.read(path)
        assert str(caught.value) == lomtool_error("info", path)
        assert "\n" not in str(caught.value)
    assert issubclass(lom.FileError, OSError)
    # The name must not be cut at a null byte into the name of another file.
    with pytest.raises(ValueError, match="embedded null byte"):
        lom.read(str(SOURCE / "examples" / "weights.lom") + "\0.txt")


def test_a_failed_write_keeps_the_old_file(tmp_path):
    drawing = lom.read(SOURCE / "examples" / "weights.lom")
    target = tmp_path / "kept.lom"
    target.write_bytes(b"old contents")
    os.chmod(target, stat.S_IRUSR)
    with pytest.raises(lom.FileError, match="kept.lom"):
        lom.write(drawing, target)
    assert target.read_bytes() == b"old contents"
    with pytest.raises(lom.FileError, match="no/such"):
        lom.write(drawing, tmp_path / "no" / "such" / "x.lom")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["kept.lom"]


JSON_MISTAKES = [
    '{"curves": [\n  {"kind": 2 "controlPoints": []}]}',
    '{"curves": [{"kind": 1, "lineWidth": 1e999, "controlPoints": [[1, 0, 0]]}]}',
    '{"curves": [{"kind": 7, "groupPoints": [[0, 0]], "groupSizes": [1]}]}',
    '{"curves": [{"kind": 2, "color": [0, 300, 0], "controlPoints": [[1, 0, 0]]}]}',
    "[" * 200,
]


@pytest.mark.parametrize("text", JSON_MISTAKES)
def test_json_mistakes_raise_value_errors_with_builds_message(tmp_path, text):
    source = tmp_path / "mine.json"
    source.write_text(text)
    with pytest.raises(ValueError) as caught:
        lom.from_json(text)
    assert f'"{source}": {caught.value}' == lomtool_error("build", source, tmp_path / "never.lom")
    assert not (tmp_path / "never.lom").exists()
