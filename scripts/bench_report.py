#!/usr/bin/env python3
"""Reads Google Benchmark's JSON output of orv_bench and prints, for each hot
path, the project's figure, its anchor's figure from the same run and their
ratio against the goal; then each growth series with its cost per unit, and
the series that measure peak memory ("peak_bytes") with their bytes per unit.

Rows are named PAIR/orv[/SIZE] and PAIR/anchor[/SIZE]; growth rows are named
GrowNAME/orv/SIZE. With repetitions, the medians are used. Figures are the
CPU time of the benchmark thread, which plays the renderer's main thread: the
thread that stands in for the browser process, reading the channel, is not
counted, and neither is time spent waiting for the scheduler on a loaded
machine. Rows registered with UseRealTime (their run names end in
"/real_time", which is dropped) are timed on the wall clock instead: their
work happens in the kernel and, for the anchor, in another process.

  bench_report.py RESULTS.json
"""
import json
import sys

# Highest ratio of project to anchor that meets the goal, by pair name (or,
# for a pair whose goal depends on the size, by pair name and size).
GOALS = {
    "Emit": 3.0,
    "Trigger": 1.5,
    "ApplyConfiguration": {"1024": 5.0, "102400": 3.0},
    "ApplyConfigurationQuiet": 3.0,
    "EscapeString": 3.0,
    "AppenderInfo": 1.5,
    "WriteJavascript": 1.5,
    "RetrieveStored": 1.5,
    "Download": 1.0,
}

REAL_TIME_SUFFIX = "/real_time"

UNITS_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def medians(results):
    """CPU time in ns of each row, by its name without aggregate suffix."""
    rows = {}
    aggregated = any(b.get("run_type") == "aggregate" for b in results["benchmarks"])
    for b in results["benchmarks"]:
        name = b["run_name"]
        wall = name.endswith(REAL_TIME_SUFFIX)
        if wall:
            name = name[:-len(REAL_TIME_SUFFIX)]
        if "error_occurred" in b and b["error_occurred"]:
            rows[name] = None
            continue
        if aggregated and b.get("aggregate_name") != "median":
            continue
        figure = "real_time" if wall else "cpu_time"
        rows[name] = b[figure] * UNITS_NS[b["time_unit"]]
    return rows


def peaks(results):
    """Peak memory in bytes of each row that measures one ("peak_bytes"),
    by its name without aggregate suffix."""
    rows = {}
    aggregated = any(b.get("run_type") == "aggregate" for b in results["benchmarks"])
    for b in results["benchmarks"]:
        if "peak_bytes" not in b:
            continue
        if aggregated and b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        if name.endswith(REAL_TIME_SUFFIX):
            name = name[:-len(REAL_TIME_SUFFIX)]
        rows[name] = b["peak_bytes"]
    return rows


def show_bytes(n):
    for unit, scale in (("GB", 1e9), ("MB", 1e6), ("kB", 1e3)):
        if n >= scale:
            return "%.3g %s" % (n / scale, unit)
    return "%.3g B" % n


def split(name):
    """(pair, side, size) of a row name such as Emit/orv or Grow.../orv/100."""
    parts = name.split("/")
    return parts[0], parts[1], "/".join(parts[2:])


def show(ns):
    if ns is None:
        return "failed"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.3g ns" % ns


def size_label(size):
    n = int(size)
    for unit, shift in (("GiB", 30), ("MiB", 20), ("KiB", 10)):
        if n >= 1 << shift and n % (1 << shift) == 0:
            return "%d %s" % (n >> shift, unit)
    return str(n)


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    rows = medians(results)
    context = results.get("context", {})
    print("# %s, %s CPUs at %s MHz, load %s" % (
        context.get("date", "?"), context.get("num_cpus", "?"),
        context.get("mhz_per_cpu", "?"),
        ", ".join("%.1f" % x for x in context.get("load_avg", []))))
    print()
    print("| hot path | size | project | anchor | ratio | goal |")
    print("|---|---|---|---|---|---|")
    failed = 0
    for name in sorted(rows):
        pair, side, size = split(name)
        if side != "orv" or pair.startswith("Grow"):
            continue
        anchor = rows.get("/".join(filter(None, [pair, "anchor", size])))
        ours = rows[name]
        goal = GOALS.get(pair)
        if isinstance(goal, dict):
            goal = goal.get(size)
        if ours is None or anchor is None:
            print("| %s | %s | %s | %s | - | %s |" % (
                pair, size_label(size) if size else "", show(ours),
                show(anchor), goal))
            failed += 1
            continue
        ratio = ours / anchor
        verdict = "met" if goal and ratio <= goal else "MISSED"
        print("| %s | %s | %s | %s | %.2fx | <= %sx %s |" % (
            pair, size_label(size) if size else "", show(ours), show(anchor),
            ratio, goal, verdict))
    print()
    print("| growth series | size | time | per unit | time / previous size's |")
    print("|---|---|---|---|---|")
    series = {}
    for name, ns in rows.items():
        pair, side, size = split(name)
        if pair.startswith("Grow") and side == "orv" and size:
            series.setdefault(pair[len("Grow"):], []).append((int(size), ns))
    for pair in sorted(series):
        previous = None
        for size, ns in sorted(series[pair]):
            if ns is None:
                failed += 1
            step = ""
            if previous and ns is not None and previous[1]:
                # Linear cost: the time grows by about the size's factor;
                # quadratic cost by its square.
                step = "x%.1f for x%g the size" % (ns / previous[1], size / previous[0])
            print("| %s | %s | %s | %s | %s |" % (
                pair, size_label(size), show(ns),
                show(ns / size) if ns is not None else "failed", step))
            previous = (size, ns)
    memory = {}
    for name, peak in peaks(results).items():
        pair, side, size = split(name)
        if pair.startswith("Grow") and side == "orv" and size:
            memory.setdefault(pair[len("Grow"):], []).append((int(size), peak))
    if memory:
        print()
        print("| memory growth series | size | peak | per unit | peak / previous size's |")
        print("|---|---|---|---|---|")
    for pair in sorted(memory):
        previous = None
        for size, peak in sorted(memory[pair]):
            step = ""
            if previous and previous[1]:
                step = "x%.1f for x%g the size" % (peak / previous[1], size / previous[0])
            print("| %s | %s | %s | %s | %s |" % (
                pair, size_label(size), show_bytes(peak), show_bytes(peak / size), step))
            previous = (size, peak)
    # A missed goal is a finding, shown in the table; only a benchmark that
    # failed to run makes the command fail.
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
