"""The examples of docs/python.md, run as doctests from the top of the source tree."""

import doctest
import os

import lom
from conftest import SOURCE


def test_the_examples_of_the_docs_run(monkeypatch):
    monkeypatch.chdir(SOURCE)
    result = doctest.testfile(
        str(SOURCE / "docs" / "python.md"), module_relative=False, globs={"lom": lom},
        optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE, verbose=False)
    assert result.attempted > 30
    assert result.failed == 0


def test_every_function_and_property_has_a_docstring():
    undocumented = []
    for name in dir(lom):
        if name.startswith("_"):
            continue
        item = getattr(lom, name)
        if not (item.__doc__ or "").strip():
            undocumented.append(name)
        if isinstance(item, type) and item.__module__ == "lom":
            for member, value in vars(item).items():
                if member.startswith("_") or member == "Ptr":
                    continue
                if not (getattr(value, "__doc__", None) or "").strip():
                    undocumented.append(f"{name}.{member}")
    assert undocumented == []
    assert "Plane free-form curves" in lom.__doc__
    os.environ.setdefault("PAGER", "cat")
