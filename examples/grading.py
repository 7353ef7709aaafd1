#!/usr/bin/env python3
"""Grading a folder of drawings: every curve's length and largest curvature, and its
curvature comb plotted with Matplotlib.

    PYTHONPATH=build/python python3 examples/grading.py FOLDER [--reference REF.lom]
                                                           [--save DIR] [--no-plot]

One line per curve: the file, the curve's index and kind, its arc length in cm and the
largest magnitude of its curvature in 1/cm (with the parameter where it is reached), taken
at the parameters the comb's teeth stand at and between them. Without Matplotlib
(python3-matplotlib) only the table is printed; with it every drawing is shown in a
figure of its own, or written to DIR as NAME.png with --save. With --reference every
drawing is checked against a reference drawing as lomtool check does, one more line each.
"""

import argparse
import math
import pathlib
import sys

import numpy as np

import lom

TEETH = 100  # as the editor draws a comb
STEPS = 2000  # parameters for the largest curvature


def largest_curvature(curve):
    """The largest |curvature| and its parameter; (nan, nan) where the curve has none."""
    ts = np.linspace(*curve.range, STEPS)
    k = np.abs(curve.curvature(ts))
    if np.all(np.isnan(k)):
        return math.nan, math.nan
    i = int(np.nanargmax(k))
    return float(k[i]), float(ts[i])


def grade(path, reference=None):
    """Prints the table rows of one drawing; returns it, or None when it cannot be read."""
    try:
        drawing = lom.read(path)
    except lom.FileError as e:
        print(f"{path.name}: cannot be graded: {e}", file=sys.stderr)
        return None
    if reference is not None:
        report = lom.check(drawing, reference)
        failed = [p for p in report["pairs"]
                  if p["student"] is None or not p["within"] or not p["sameKindAndOrder"]]
        verdict = "passed" if report["passed"] else f"failed ({len(failed)} curves)"
        print(f"{path.name:24s} check against the reference: {verdict}")
    for index, curve in enumerate(drawing):
        k, t = largest_curvature(curve)
        print(f"{path.name:24s} {index:3d} {curve.kind_name:16s} length {curve.length():10.4f} cm"
              f"   largest curvature {k:10.4f} 1/cm at t = {t:.4f}")
    return drawing


def plot(name, drawing, pyplot):
    figure, axes = pyplot.subplots(figsize=(10, 7))
    axes.set_title(name)
    axes.set_aspect("equal")
    for curve in drawing:
        colour = tuple(c / 255 for c in curve.color)
        samples = curve.samples()
        axes.plot(samples[:, 0], samples[:, 1], color=colour, linewidth=1.5)
        comb = curve.comb(teeth=TEETH)
        regular = comb["regular"]
        for base, tip in zip(comb["base"][regular], comb["tip"][regular]):
            axes.plot([base[0], tip[0]], [base[1], tip[1]], color=colour, alpha=0.35,
                      linewidth=0.6)
        tips = np.where(regular[:, None], comb["tip"], np.nan)  # a gap where a tooth is missing
        axes.plot(tips[:, 0], tips[:, 1], color=colour, alpha=0.6, linewidth=0.8)
    return figure


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--reference", type=pathlib.Path, help="check each drawing against it")
    parser.add_argument("--save", type=pathlib.Path, help="write NAME.png files here")
    parser.add_argument("--no-plot", action="store_true", help="print the table only")
    args = parser.parse_args()

    files = sorted(args.folder.glob("*.lom"))
    if not files:
        print(f"no .lom files in {args.folder}", file=sys.stderr)
        return 1
    try:
        reference = lom.read(args.reference) if args.reference else None
    except lom.FileError as e:
        print(f"the reference cannot be read: {e}", file=sys.stderr)
        return 1
    drawings = {path.stem: grade(path, reference) for path in files}

    if args.no_plot:
        return 0
    try:
        import matplotlib
        if args.save:
            matplotlib.use("Agg")
        from matplotlib import pyplot
    except ImportError:
        print("(Matplotlib is not installed: no plots; python3-matplotlib has it)",
              file=sys.stderr)
        return 0
    for name, drawing in drawings.items():
        if drawing is None:
            continue
        figure = plot(name, drawing, pyplot)
        if args.save:
            args.save.mkdir(parents=True, exist_ok=True)
            figure.savefig(args.save / f"{name}.png", dpi=120)
            pyplot.close(figure)
    if not args.save:
        pyplot.show()
    return 0


if __name__ == "__main__":
    sys.exit(main())
