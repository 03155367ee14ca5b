#!/usr/bin/env python3
"""Rewrites cmake/unity-tests.txt: the test files that the unity build batches.

    scripts/unity-tests.py [-j JOBS] [-p PROGRAM]... [build-dir]

A test program's listed files must compile together in one unit, whatever
batches the build then cuts them into. For each test program this puts all its
files in one unit and checks it with -fsyntax-only; a file the compiler
reports an error in (a helper, constant or fixture named like one of an
earlier file, a using-declaration that makes a later call ambiguous) leaves,
and the rest are checked again until they compile. The build folder (default:
build-unity-check, configured here with -DQUELMAR_UNITY_TESTS=OFF so that it
lists every file on its own) only needs configuring; nothing is built.
With -p, only the named test programs are checked and the other programs'
lines of the list stay as they are.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "cmake", "unity-tests.txt")
HEADER = """\
# Test files the unity build compiles a few to a unit (cmake/QuelmarModule.cmake,
# quelmar_test_unity). Written by scripts/unity-tests.py: the listed files of
# one test program compile together in one unit. A file not listed compiles on
# its own.
"""


def programs(build):
    """Test programs and their files, from the build's compile commands."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    found = collections.defaultdict(list)
    for entry in commands:
        m = re.search(r" -o \S*CMakeFiles/([^/]+)\.dir/\S+ ", entry["command"])
        if not m or not m.group(1).endswith("_tests"):
            continue
        if "_autogen" in entry["file"] or "cmake_pch" in entry["file"]:
            continue
        found[m.group(1)].append(entry)
    return found


def reported(stderr, files):
    """The listed files an error is in, or that include the header it is in."""
    bad = set()
    chain = []
    for line in stderr.splitlines():
        # The compiler prints the include chain only when it changes, so it
        # holds for every error until the next chain starts.
        m = re.match(r"^In file included from (/\S+?):\d+", line)
        if m:
            chain = [m.group(1)]
            continue
        m = re.match(r"^\s+from (/\S+?):\d+", line)
        if m:
            chain.append(m.group(1))
            continue
        m = re.match(r"^(/\S+?):\d+:\d+: error", line)
        if m:
            found = [path for path in [m.group(1)] + chain if path in files]
            bad.update(found[:1])
    return bad


def joinable(name, entries, scratch):
    """The files of one program that compile together in one unit."""
    files = [e["file"] for e in entries if "/tests/" in e["file"]]
    unit = os.path.join(scratch, name + ".cpp")
    base = entries[0]
    while len(files) > 1:
        with open(unit, "w") as f:
            f.writelines('#include "%s"\n' % path for path in files)
        cmd = re.sub(r" -o \S+ -c \S+", " -fsyntax-only -c " + unit, base["command"])
        run = subprocess.run(cmd, shell=True, cwd=base["directory"], capture_output=True,
                             text=True)
        if run.returncode == 0:
            return files
        bad = reported(run.stderr, set(files))
        if not bad:
            sys.stderr.write("%s: fails in a way no file explains:\n%s\n" %
                             (name, run.stderr[-2000:]))
            return []
        files = [path for path in files if path not in bad]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-unity-check"))
    parser.add_argument("-j", "--jobs", type=int, default=2)
    parser.add_argument("-p", "--program", action="append", default=[],
                        help="a test program to check (default: all)")
    args = parser.parse_args()
    subprocess.run(["cmake", "-S", ROOT, "-B", args.build, "-G", "Ninja",
                    "-DQUELMAR_UNITY_TESTS=OFF", "-DQUELMAR_WERROR=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    found = programs(args.build)
    listed = []
    if args.program:
        unknown = [name for name in args.program if name not in found]
        if unknown:
            sys.exit("no such test program: " + " ".join(unknown))
        checked = {os.path.relpath(e["file"], ROOT) for name in args.program
                   for e in found[name]}
        with open(LIST) as f:
            listed = [line.strip() for line in f
                      if line.strip() and not line.startswith("#") and line.strip() not in checked]
        found = {name: found[name] for name in args.program}
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = {name: pool.submit(joinable, name, entries, scratch)
                for name, entries in sorted(found.items())}
        for name, job in jobs.items():
            files = job.result()
            print("%-24s %3d of %3d files" % (name, len(files), len(found[name])))
            listed += [os.path.relpath(path, ROOT) for path in files]
    with open(LIST, "w") as f:
        f.write(HEADER)
        f.writelines(path + "\n" for path in sorted(listed))


if __name__ == "__main__":
    main()
