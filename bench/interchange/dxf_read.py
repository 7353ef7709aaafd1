"""Reading a DXF file of 10000 SPLINEs of 100 points: lomtool import (the whole command,
from starting the process to the drawing file written) against ezdxf's readfile of the same
file, medians of the same run. Usage: dxf_read.py LOMTOOL [WORKDIR] [REPEATS]

The file is made by lomtool itself: a drawing of 10000 cubic NURBS curves exported to DXF.
Coordinates and knots are whole millimetres, so the file stays below the 64 MB a file to
import may have.
"""
import json
import os
import statistics
import subprocess
import sys
import time

import ezdxf

lomtool = sys.argv[1]
work = sys.argv[2] if len(sys.argv) > 2 else "dxf-read-bench"
repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 3
os.makedirs(work, exist_ok=True)
source = os.path.join(work, "splines.json")
drawing = os.path.join(work, "splines.lom")
dxf = os.path.join(work, "splines.dxf")

curves = []
for c in range(10000):
    points = [[1, (i + c) % 50 - 25, (3 * i + c) % 17 - 8] for i in range(100)]
    knots = [0] * 4 + list(range(1, 97)) + [97] * 4
    curves.append({"kind": 8, "order": 4, "controlPoints": points, "knots": knots})
with open(source, "w") as f:
    json.dump({"curves": curves}, f)
subprocess.run([lomtool, "build", source, drawing], check=True)
subprocess.run([lomtool, "export", drawing, dxf], check=True)
size = os.path.getsize(dxf)


def timed(run):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


ours = timed(lambda: subprocess.run([lomtool, "import", dxf, os.path.join(work, "back.lom")],
                                    check=True, stdout=subprocess.DEVNULL))
splines = []
peer = timed(lambda: splines.append(
    sum(1 for e in ezdxf.readfile(dxf).modelspace() if e.dxftype() == "SPLINE")))
print(f"file: {size / 1e6:.1f} MB, {splines[-1]} splines")
print(f"lomtool import: {ours:.3f} s (median of {repeats})")
print(f"ezdxf readfile: {peer:.3f} s (median of {repeats})")
print(f"ratio lomtool / ezdxf = {ours / peer:.3f}")
