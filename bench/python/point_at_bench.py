#!/usr/bin/env python3
"""point_at on 1,000,000 parameters of a cubic B-spline, against the C++ PointAt loop and
scipy's BSpline on the same curve, in one run.

The curve is the one of BM_BSplineCubic10Plain1M in bench/curves: 10 points (0.8 i,
3 cos(0.9 i)) without weights, order 4, from end to end. Build a Release tree first:

    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOM_TESTS=OFF
    cmake --build build-release --target lom_python curves_bench
    /usr/bin/python3 bench/python/point_at_bench.py [--build build-release] [--repeat 21]

Prints the median of each and the ratios: point_at on one thread (like the C++ loop) and on
the threads it uses by default (see lom.set_threads). The C++ row is run through
curves_bench (median of its repetitions) when it is built, and is left out otherwise.
"""

import argparse
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

SOURCE = pathlib.Path(__file__).resolve().parents[2]
COUNT = 1_000_000


def median_seconds(run, repeat):
    run()  # warm the caches and the curve's code
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def cpp_median(build, repeat):
    binary = build / "bench" / "curves" / "curves_bench"
    if not binary.exists():
        return None
    with tempfile.TemporaryDirectory() as folder:
        out = pathlib.Path(folder) / "cpp.json"
        # The bench prints through its own reporter; the JSON goes to a file.
        subprocess.run(
            [str(binary), "--benchmark_filter=^BM_BSplineCubic10Plain1M$",
             f"--benchmark_repetitions={repeat}", f"--benchmark_out={out}",
             "--benchmark_out_format=json", "--benchmark_report_aggregates_only=true"],
            capture_output=True, text=True, check=True)
        report = json.loads(out.read_text())
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            assert entry["time_unit"] == "ms"
            return entry["real_time"] / 1000.0
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(SOURCE / "build-release"))
    parser.add_argument("--repeat", type=int, default=21)
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    sys.path.insert(0, str(build / "python"))
    import lom

    i = np.arange(10)
    points = np.column_stack([0.8 * i, 3.0 * np.cos(0.9 * i)])
    curve = lom.BSpline(points, order=4, shape="begin_to_end")
    t0, t1 = curve.range
    ts = t0 + (t1 - t0) * np.arange(COUNT) / (COUNT - 1.0)

    threads = lom.set_threads(1)
    rows = {"lom point_at, 1 thread": median_seconds(lambda: curve.point_at(ts), args.repeat)}
    lom.set_threads(threads)
    rows[f"lom point_at, {threads} threads"] = median_seconds(lambda: curve.point_at(ts),
                                                             args.repeat)
    cpp = cpp_median(build, args.repeat)
    if cpp is not None:
        rows["C++ PointAt loop"] = cpp
    try:
        from scipy.interpolate import BSpline
    except ImportError:
        BSpline = None
    if BSpline is not None:
        peer = BSpline(curve.knots, curve.points, 3)
        rows["scipy BSpline.__call__"] = median_seconds(lambda: peer(ts), args.repeat)
        difference = np.abs(peer(ts) - curve.point_at(ts)).max()
        print(f"largest difference to scipy: {difference:.3g}")

    for name, seconds in rows.items():
        print(f"{name:24s} median {seconds * 1000:8.2f} ms  ({seconds / COUNT * 1e9:.2f} ns a point)")
    for ours in [name for name in rows if name.startswith("lom")]:
        for peer in ["C++ PointAt loop", "scipy BSpline.__call__"]:
            if peer in rows:
                print(f"ratio {ours} / {peer} = {rows[ours] / rows[peer]:.3f} (medians)")

if __name__ == "__main__":
    main()
