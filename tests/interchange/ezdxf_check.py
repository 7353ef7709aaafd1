"""NURBS curves against two independent programs: lomtool's points against scipy's B-spline
on the homogeneous points, and DXF splines written by lomtool read by ezdxf (and written by
ezdxf read by lomtool) with the same degree, knots, points and weights.

Run by CTest when the Python that has ezdxf and scipy is found: ezdxf_check.py LOMTOOL DIR.
"""
import json
import math
import os
import subprocess
import sys

import ezdxf
import numpy as np
from scipy.interpolate import BSpline

lomtool, work, example = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(work, exist_ok=True)
failures = []


def run(*args):
    return subprocess.run([lomtool, *args], check=True, capture_output=True, text=True).stdout


def check(condition, what):
    if not condition:
        failures.append(what)


def close(a, b, tol):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


curves = json.loads(run("dump", example))["curves"]
nurbs = [(i, c) for i, c in enumerate(curves) if c["kind"] == 8]
check(len(nurbs) > 0, "the example has NURBS curves")

# scipy evaluates the homogeneous spline; the points lomtool analyzes are its projection.
analyzed = json.loads(run("analyze", example, "--samples", "97"))["curves"]
for i, c in nurbs:
    k = c["order"]
    h = np.array(c["controlPoints"], dtype=float)
    spline = BSpline(np.array(c["knots"], dtype=float), h, k - 1, extrapolate=False)
    for sample in analyzed[i]["points"]:
        t = sample["t"]
        # At a break and at the end, scipy takes the other side; compare inside.
        if t in c["knots"]:
            continue
        w, wx, wy = spline(t)
        x, y = sample["point"]
        check(close(x, wx / w, 1e-12) and close(y, wy / w, 1e-12),
              f"curve {i} at {t}: lomtool ({x}, {y}), scipy ({wx / w}, {wy / w})")

# lomtool's DXF read by ezdxf: one SPLINE per curve, the same knots, points (mm) and weights.
out = os.path.join(work, "nurbs.dxf")
run("export", example, out)
splines = [e for e in ezdxf.readfile(out).modelspace() if e.dxftype() == "SPLINE"]
check(len(splines) == len(curves), f"{len(splines)} splines for {len(curves)} curves")
for (i, c), s in zip(nurbs, splines):
    check(s.dxf.degree == c["order"] - 1, f"curve {i}: degree {s.dxf.degree}")
    check(list(s.knots) == c["knots"], f"curve {i}: knots {list(s.knots)}")
    weights = list(s.weights) or [1.0] * len(s.control_points)
    for (w, wx, wy), p, v in zip(c["controlPoints"], s.control_points, weights):
        check(close(p[0], 10 * wx / w, 1e-12) and close(p[1], 10 * wy / w, 1e-12)
              and close(v, w, 1e-15), f"curve {i}: point {p} weight {v}")

# ezdxf's splines read by lomtool: a rational one with its own knots, and one given by fit
# points only, which comes in as the cubic through them.
doc = ezdxf.new()
doc.header["$INSUNITS"] = 4  # millimetres
msp = doc.modelspace()
control = [(0, 0), (10, 30), (40, 20), (50, -10), (80, 0)]
knots = [0, 0, 0, 0, 0.1, 1, 1, 1, 1]
weights = [1, 2, 0.5, 1, 1]
msp.add_rational_spline(control, weights, degree=3, knots=knots)
fit = [(0, 0), (20, 10), (30, 40), (60, 30)]
msp.add_spline(fit_points=fit)
dxf = os.path.join(work, "ezdxf.dxf")
doc.saveas(dxf)
lom = os.path.join(work, "ezdxf.lom")
run("import", dxf, lom)
back = json.loads(run("dump", lom))["curves"]
check(len(back) == 2, f"{len(back)} curves from ezdxf's file")
if len(back) == 2:
    r, f = back
    check(r["kind"] == 8 and r["order"] == 4 and r["knots"] == knots, "the rational spline's form")
    for (w, wx, wy), p, v in zip(r["controlPoints"], control, weights):
        check(close(w, v, 1e-15) and close(wx / w, p[0] / 10, 1e-12)
              and close(wy / w, p[1] / 10, 1e-12), f"rational spline point {p}")
    check(f["kind"] == 8 and f["order"] == 4, "the fit-point spline's form")
    spline = BSpline(np.array(f["knots"]), np.array(f["controlPoints"]), 3)
    inner = sorted(set(f["knots"]))
    check(len(inner) == len(fit), f"a knot per fit point: {inner}")
    for t, p in zip(inner, fit):
        w, wx, wy = spline(t)
        check(math.hypot(wx / w - p[0] / 10, wy / w - p[1] / 10) < 1e-12, f"fit point {p}")

for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
