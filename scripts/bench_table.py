#!/usr/bin/env python3
"""Prints the figures of Google Benchmark JSON outputs beside their targets.

Usage: bench_table.py <targets file> [--unfinished <program>=<seconds>] <output.json> [...]
The targets file is described at its top (bench/targets.txt). The program
of an output is the name of the executable in its context. A program named
with --unfinished was ended after that many seconds: its output is read as
far as it got, and the program itself is a miss.

A time (a case's time, or a counter in a time unit) is also read in bounds:
the ephemeris bound the same program measured (the mean of the
"ephemeris_bound_us" of its context, measured before its cases, of the
"ephemeris_bound_end_us" measured after them, and of its
BM_SwissEphemerisBound case where it has one). A time target is that
many milliseconds on the reference machine, whose bound the targets file
names; the figure meets it when its multiple of the bound does. Without a
bound the milliseconds decide.
"""
import fnmatch
import json
import os
import sys

TIME_UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


# The chart benchmark's own case of the bound.
BOUND_CASES = ("BM_SwissEphemerisBound",)


def read_targets(path):
    """The targets, and the reference machine's bound in milliseconds."""
    targets = []
    reference = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if fields[0] == "reference_bound":
                if len(fields) != 3 or fields[2] not in TIME_UNITS:
                    sys.exit(f"{path}:{number}: expected reference_bound <time> <unit>")
                reference = float(fields[1]) * TIME_UNITS[fields[2]]
                continue
            if len(fields) != 5:
                sys.exit(f"{path}:{number}: expected <program> <case> <measure> <target> <unit>")
            program, case, measure, target, unit = fields
            try:
                target = float(target)
            except ValueError:
                sys.exit(f"{path}:{number}: the target {target!r} is not a number")
            targets.append((program, case, measure, target, unit))
    return targets, reference


def parse_output(text):
    """The JSON of an output; of one whose program was ended, the runs it
    had written (each run is flushed whole, an object of its own at four
    blanks' indent, so the text is closed after the last one)."""
    try:
        return json.loads(text)
    except ValueError:
        pass
    end = text.rfind("\n    }")
    if end >= 0 and '"benchmarks"' in text[:end]:
        try:
            return json.loads(text[:end + 6] + "\n  ]\n}\n")
        except ValueError:
            pass
    start = text.find('"benchmarks"')
    try:
        return json.loads(text[:start].rstrip().rstrip(",") + "\n}\n") if start >= 0 else {}
    except ValueError:
        return {}


def read_output(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        data = parse_output(f.read())
    program = os.path.basename(data.get("context", {}).get("executable", "")) or \
        os.path.splitext(os.path.basename(path))[0]
    # Repetitions add aggregates (mean, median...); the runs themselves are
    # the figures, and the median stands for them when there is one.
    cases = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            cases[b["name"]] = {"error": b.get("error_message", "error")}
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"]) if b.get("run_type") == "aggregate" else b["name"]
        if name in cases and b.get("run_type") != "aggregate":
            continue  # a later repetition: the median replaces the first
        cases[name] = b
    return program, cases, bound_of(data, cases)


def bound_of(data, cases):
    """The program's ephemeris bound in milliseconds, or None: the mean of
    what it measured (the calibration before its cases, the one after them,
    and its own BM_SwissEphemerisBound case)."""
    bounds = []
    for key in ("ephemeris_bound_us", "ephemeris_bound_end_us"):
        try:
            bounds.append(float(data.get("context", {})[key]) / 1000.0)
        except (KeyError, TypeError, ValueError):
            pass
    for name, b in cases.items():
        if name.split("/", 1)[0] in BOUND_CASES and "error" not in b:
            bounds.append(time_in(b, "ms"))
    return sum(bounds) / len(bounds) if bounds else None


def time_in(b, unit):
    return b["real_time"] * TIME_UNITS[b.get("time_unit", "ns")] / TIME_UNITS[unit]


def figure(cases, name, measure, unit):
    """The figure of a case in the target's unit, or a text saying why not."""
    b = cases[name]
    if "error" in b:
        return "error: " + b["error"]
    if measure == "time":
        if unit not in TIME_UNITS:
            return f"time in {unit}?"
        return time_in(b, unit)
    if measure.startswith("per:"):
        other = cases.get(measure[4:])
        if not other or "error" in other:
            return f"no {measure[4:]}"
        return time_in(b, "ms") / time_in(other, "ms")
    if measure not in b:
        return f"no counter {measure}"
    return float(b[measure])


def shown(value):
    return f"{value:.3g}" if abs(value) < 1000 else f"{value:.0f}"


def judged(value, target, unit, bound, reference):
    """The figure's and the target's texts and the verdict; a time is read
    in bounds when both bounds are known."""
    if unit in TIME_UNITS and bound and reference:
        ms = TIME_UNITS[unit]
        mine, allowed = value * ms / bound, target * ms / reference
        verdict = "meets" if mine <= allowed else "MISSES"
        return (f"{shown(value)} {unit} = {shown(mine)} bounds",
                f"{shown(target)} {unit} = {shown(allowed)} bounds", verdict)
    verdict = "meets" if value <= target else "MISSES"
    return f"{shown(value)} {unit}", f"{shown(target)} {unit}", verdict


def rows(targets, reference, outputs):
    for program, cases, bound in outputs:
        for name, b in cases.items():
            mine = [t for t in targets if t[0] == program and fnmatch.fnmatchcase(name, t[1])]
            if not mine:
                if "error" in b:
                    yield program, name, "error: " + b["error"], "-", "-"
                else:
                    unit = b.get("time_unit", "ns")
                    yield program, name, f"{shown(b['real_time'])} {unit}", "-", ""
                continue
            for _, _, measure, target, unit in mine:
                value = figure(cases, name, measure, unit)
                label = name if measure == "time" else f"{name} [{measure}]"
                if isinstance(value, str):
                    yield program, label, value, f"{shown(target)} {unit}", "?"
                else:
                    yield (program, label) + judged(value, target, unit, bound, reference)


def unmatched_rows(targets, outputs):
    """Targets of a program that ran whose case it never reported: a name
    that changed, or a case an ended program did not reach."""
    for program, cases, _ in outputs:
        for t_program, case, measure, target, unit in targets:
            if t_program == program and not any(fnmatch.fnmatchcase(n, case) for n in cases):
                label = case if measure == "time" else f"{case} [{measure}]"
                yield program, label, "no such case ran", f"{shown(target)} {unit}", "?"


def unfinished_rows(unfinished):
    for program, seconds in unfinished:
        yield program, "(the whole program)", f"did not finish in {seconds} s", "-", "MISSES"


def main(argv):
    args = argv[2:]
    unfinished = []
    while len(args) >= 2 and args[0] == "--unfinished":
        program, _, seconds = args[1].partition("=")
        unfinished.append((program, seconds or "?"))
        args = args[2:]
    if len(argv) < 2 or not (args or unfinished):
        sys.exit(__doc__)
    targets, reference = read_targets(argv[1])
    outputs = [read_output(p) for p in args]
    for program, _, bound in outputs:
        if bound is None:
            print(f"{program}: no ephemeris bound; its times are read in milliseconds")
        elif reference:
            print(f"{program}: ephemeris bound {shown(bound * 1000)} us, "
                  f"{bound / reference:.2f}x the reference machine's {shown(reference * 1000)} us")
    table = list(unfinished_rows(unfinished)) + list(rows(targets, reference, outputs)) + \
        list(unmatched_rows(targets, outputs))
    head = ("program", "case", "figure", "target", "")
    widths = [max(len(r[i]) for r in table + [head]) for i in range(5)]
    for r in [head] + table:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    missed = sum(1 for r in table if r[4] == "MISSES")
    met = sum(1 for r in table if r[4] == "meets")
    unknown = sum(1 for r in table if r[4] == "?")
    print(f"\nmeets its target: {met}; misses it: {missed}" + (f"; no figure: {unknown}" if unknown else ""))


if __name__ == "__main__":
    main(sys.argv)
