#!/usr/bin/env python3
"""Runs the Windows build's test programs under Wine side by side, in lanes.

The tests mostly wait (for the update cycle's countdown, for the clients' time limits, for
Wine's window teardown), so several run at once on a small machine. Each lane is a Wine of its
own: its own prefix, cloned from the prepared one, hence its own wineserver and its own
windows (one lane's module can never discover another lane's clients), its own X display and
its own scratch folder. A long program is split into parts by GoogleTest's own sharding (test
i of the program's list goes to part i mod N), so a new test lands in a part by itself; the
number of parts is the program's "parts:N" label in tests/windows/CMakeLists.txt. Lanes take
the parts from one queue, longest programs first.

Each part leaves results/<program>.part<k>.xml and results/<program>.parts says how many to
expect, for tools/summary.sh. A part that fails names its lane's log.

Usage: wine_lanes.py BUILD_DIR BASE_PREFIX LANES
Environment: LC_ALL_WINE, the locale a program runs under unless its test sets LC_ALL.
"""

import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field


@dataclass
class Part:
    program: str
    argv: list
    env: dict
    timeout: float
    index: int
    count: int
    folder: str
    # A GoogleTest program runs under Wine and leaves a report; the plain checks (ctest
    # tests that are commands of their own) run through ctest, judged by its exit.
    gtest: bool = True

    def label(self):
        if self.count == 1:
            return self.program
        return f"{self.program} part {self.index + 1}/{self.count}"

    def report_name(self):
        return f"{self.program}.part{self.index}.xml"

    def command(self):
        return ["wine"] + self.argv if self.gtest else self.argv


@dataclass
class LaneResult:
    number: int
    log: str
    seconds: float = 0.0
    parts: list = field(default_factory=list)
    failures: list = field(default_factory=list)


def windows_path(unix_path):
    """A Unix path as Wine's programs see it: drive Z: is the Unix root."""
    return "Z:" + unix_path.replace("/", "\\")


def listed_programs(build_dir):
    """The test programs as ctest knows them: command, environment, time limit, parts."""
    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build_dir, check=True,
                           capture_output=True, text=True).stdout
    programs = []
    for test in json.loads(shown)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(item.split("=", 1) for item in properties.get("ENVIRONMENT", []))
        parts = 1
        for label in properties.get("LABELS", []):
            if label.startswith("parts:"):
                parts = int(label[len("parts:"):])
        programs.append((test["name"], test["command"], env,
                         float(properties.get("TIMEOUT", 600)), parts,
                         properties.get("WORKING_DIRECTORY", build_dir)))
    return programs


def without_report_option(argv):
    return [a for a in argv if not a.startswith("--gtest_output=")]


def planned_parts(build_dir, results_dir):
    """Every part of every program, longest programs (most parts) first, then one part that
    runs the plain checks through ctest."""
    parts = []
    plain = []
    for name, command, env, timeout, count, folder in listed_programs(build_dir):
        if not os.path.exists(os.path.join(build_dir, "expected-tests", name)):
            plain.append(name)
            continue
        with open(os.path.join(results_dir, name + ".parts"), "w") as marker:
            marker.write(f"{count}\n")
        for index in range(count):
            part_env = dict(env)
            if count > 1:
                part_env["GTEST_TOTAL_SHARDS"] = str(count)
                part_env["GTEST_SHARD_INDEX"] = str(index)
            argv = without_report_option(command)
            if argv and os.path.basename(argv[0]) == "wine":
                argv = argv[1:]
            part = Part(name, argv, part_env, timeout, index, count, folder)
            report = windows_path(os.path.join(results_dir, part.report_name()))
            part.argv = part.argv + ["--gtest_output=xml:" + report]
            parts.append(part)
    # The longest first, so that no lane is left with a long part at the end: by the times
    # of the last run where there was one, else by the program's number of parts.
    last_times = read_times(build_dir)
    parts.sort(key=lambda p: -last_times.get(p.label(), 60.0 * p.count))
    if plain:
        only = "^(" + "|".join(plain) + ")$"
        parts.append(Part("plain checks", ["ctest", "--output-on-failure", "-R", only], {},
                          600, 0, 1, build_dir, gtest=False))
    return parts


def times_file(build_dir):
    return os.path.join(build_dir, "lanes", "times.json")


def read_times(build_dir):
    try:
        with open(times_file(build_dir)) as saved:
            return json.load(saved)
    except (OSError, ValueError):
        return {}


def write_times(build_dir, lanes):
    times = {label: seconds for lane in lanes for label, seconds in lane.result.parts}
    with open(times_file(build_dir), "w") as saved:
        json.dump(times, saved, indent=1, sort_keys=True)


# The prefix's large folders of system libraries, which Wine only reads: a lane links them
# (a file written in place, like win.ini, would change the prepared prefix through a link).
LINKED_FOLDERS = {"drive_c/windows/system32", "drive_c/windows/winsxs"}


def clone_prefix(base, lane_prefix):
    """A lane's prefix: a copy of the prepared one, but for the system libraries, linked;
    so the registry, the users' folders and everything a test writes are the lane's own."""
    if os.path.exists(lane_prefix):
        shutil.rmtree(lane_prefix)
    clone_folder(base, lane_prefix, "")


def clone_folder(source, target, relative):
    os.makedirs(target)
    for entry in os.listdir(source):
        inner = f"{relative}/{entry}" if relative else entry
        from_path, to_path = os.path.join(source, entry), os.path.join(target, entry)
        if inner in LINKED_FOLDERS:
            subprocess.run(["cp", "-al", from_path, to_path], check=True)
        elif os.path.isdir(from_path) and not os.path.islink(from_path) and any(
                linked.startswith(inner + "/") for linked in LINKED_FOLDERS):
            clone_folder(from_path, to_path, inner)
        else:
            subprocess.run(["cp", "-a", from_path, to_path], check=True)


class Display:
    """An Xvfb of the lane's own; Xvfb picks a free display number and tells it."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as told:
            self.name = ":" + told.readline().strip()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Lane:
    def __init__(self, number, lane_dir, base_prefix, default_locale):
        self.result = LaneResult(number, os.path.join(lane_dir, "log"))
        self.prefix = os.path.join(lane_dir, "prefix")
        self.scratch = os.path.join(lane_dir, "scratch")
        self.base_prefix = base_prefix
        self.default_locale = default_locale
        self.lane_dir = lane_dir

    def environment(self, display):
        env = dict(os.environ)
        env.update(WINEPREFIX=self.prefix, DISPLAY=display, LC_ALL=self.default_locale,
                   TUNEPOST_SCRATCH=self.scratch)
        env.pop("XAUTHORITY", None)
        return env

    def run(self, work, results_dir):
        started = time.monotonic()
        try:
            self.run_parts(work, results_dir)
        except Exception as error:  # a lane that cannot start must not pass unseen
            self.result.failures.append((f"lane {self.result.number}", "error", [str(error)]))
        self.result.seconds = time.monotonic() - started

    def run_parts(self, work, results_dir):
        os.makedirs(self.lane_dir, exist_ok=True)
        if os.path.exists(self.scratch):
            shutil.rmtree(self.scratch)
        os.makedirs(self.scratch)
        clone_prefix(self.base_prefix, self.prefix)
        display = Display()
        env = self.environment(display.name)
        try:
            # One server for the whole lane, kept while its programs come and go.
            subprocess.run(["wineserver", "-p"], env=env, check=False)
            with open(self.result.log, "w") as log:
                while True:
                    try:
                        part = work.get_nowait()
                    except queue.Empty:
                        break
                    self.run_part(part, env, log, results_dir)
        finally:
            subprocess.run(["wineserver", "-k"], env=env, check=False,
                           stderr=subprocess.DEVNULL)
            display.stop()

    def run_part(self, part, env, log, results_dir):
        log.write(f"==== {part.label()}\n")
        log.flush()
        part_env = dict(env)
        part_env.update(part.env)
        started = time.monotonic()
        report = os.path.join(results_dir, part.report_name())
        if os.path.exists(report):
            os.remove(report)
        status = run_with_limit(part.command(), part_env, log, part.timeout, part.folder)
        seconds = time.monotonic() - started
        log.write(f"==== {part.label()}: exit {status}, {seconds:.0f} s\n")
        log.flush()
        self.result.parts.append((part.label(), seconds))
        if status != 0 or (part.gtest and not os.path.exists(report)):
            named = failed_tests(report) if part.gtest else []
            self.result.failures.append((part.label(), status, named))


def run_with_limit(argv, env, log, limit, folder):
    """Runs a program in a process group of its own; past the limit the group is ended."""
    process = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True, cwd=folder)
    try:
        return process.wait(limit)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        log.write(f"(ended after {limit:.0f} s)\n")
        return "timeout"


def failed_tests(report):
    """The names of the failed cases in a part's XML report, when it left one."""
    if not os.path.exists(report):
        return ["(no report)"]
    names = []
    suite = ""
    with open(report, encoding="utf-8", errors="replace") as text:
        for line in text:
            stripped = line.strip()
            if stripped.startswith("<testsuite "):
                suite = attribute(stripped, "name")
            elif stripped.startswith("<testcase "):
                current = suite + "." + attribute(stripped, "name")
            elif stripped.startswith("<failure"):
                if not names or names[-1] != current:
                    names.append(current)
    return names


def attribute(tag, name):
    start = tag.find(f' {name}="')
    if start < 0:
        return ""
    start += len(name) + 3
    return tag[start:tag.find('"', start)]


def main():
    build_dir, base_prefix, lanes_wanted = sys.argv[1], sys.argv[2], int(sys.argv[3])
    default_locale = os.environ.get("LC_ALL_WINE", "ru_RU.UTF-8")
    results_dir = os.path.join(build_dir, "results")
    os.makedirs(results_dir, exist_ok=True)
    started = time.monotonic()
    work = queue.Queue()
    parts = planned_parts(build_dir, results_dir)
    for part in parts:
        work.put(part)
    lanes = [Lane(n + 1, os.path.join(build_dir, "lanes", str(n + 1)), base_prefix,
                  default_locale) for n in range(min(lanes_wanted, len(parts)))]
    threads = [threading.Thread(target=lane.run, args=(work, results_dir)) for lane in lanes]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    write_times(build_dir, lanes)
    failed = False
    for lane in lanes:
        result = lane.result
        print(f"  lane {result.number}: {len(result.parts)} parts in {result.seconds:.0f} s"
              f" ({', '.join(f'{label} {s:.0f} s' for label, s in result.parts)})")
        for label, status, tests in result.failures:
            failed = True
            print(f"FAILED {label} (exit {status}): {', '.join(tests) or 'no failed case named'}"
                  f"; its output is in {result.log}")
    print(f"  Windows tests: {len(parts)} parts in {len(lanes)} lanes,"
          f" {time.monotonic() - started:.0f} s of wall time")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
