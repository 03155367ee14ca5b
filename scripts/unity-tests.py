#!/usr/bin/env python3
"""Rewrites cmake/unity-tests.txt: the test files that the unity build batches.

    scripts/unity-tests.py [--programs] [-j JOBS] [-p PROGRAM]... [build-dir]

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

With --programs it does the same for the program's own files (the modules,
libraries and tools) and rewrites cmake/unity-programs.txt. There a file
that changes what later files of its unit see is never listed, whether or
not it compiles with them: a file-scope `using namespace` or a macro could
quietly change which function a later file calls, and so could a function of
its own (static or in an anonymous namespace) named like one of an earlier
listed file's but with other parameters (each file is compiled once without
optimisation to read those names). So is a file compiled with options of its
own.

A file that says `unity: alone` in a comment is never listed: one that costs a
unit most of its compile time by itself (an Eigen solver instantiated) would
only make its batch the slowest unit of the build.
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
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "cmake", "unity-tests.txt")
PROGRAM_LIST = os.path.join(ROOT, "cmake", "unity-programs.txt")
PROGRAM_HEADER = """\
# Program files the unity build compiles a few to a unit (cmake/QuelmarModule.cmake,
# quelmar_program_unity). Written by scripts/unity-tests.py --programs: the listed
# files of one library or program compile together in one unit. A file not
# listed compiles on its own.
"""
HEADER = """\
# Test files the unity build compiles a few to a unit (cmake/QuelmarModule.cmake,
# quelmar_test_unity). Written by scripts/unity-tests.py: the listed files of
# one test program compile together in one unit. A file not listed compiles on
# its own.
"""


def programs(build, tests=True):
    """Test programs (or the other targets) and their files, from the build's
    compile commands."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    found = collections.defaultdict(list)
    for entry in commands:
        m = re.search(r" -o \S*CMakeFiles/([^/]+)\.dir/\S+ ", entry["command"])
        if not m or m.group(1).endswith("_tests") != tests:
            continue
        if "_autogen" in entry["file"] or "cmake_pch" in entry["file"]:
            continue
        if not tests and ("/tests/" in entry["file"] or "/bench/" in entry["file"]):
            continue
        found[m.group(1)].append(entry)
    return found


def options(entry):
    """The compile command without its input and output."""
    return re.sub(r" -o \S+ -c \S+", "", entry["command"])


def internal_functions(entry, scratch):
    """The functions of one file with internal linkage (static or in an
    anonymous namespace), by qualified name without parameters: compiled
    without optimisation, each one used is in the object's symbols."""
    obj = os.path.join(scratch, "%d.o" % threading.get_ident())
    cmd = re.sub(r" -o \S+ -c (\S+)", r" -O0 -g0 -o %s -c \1" % obj, entry["command"])
    subprocess.run(cmd, shell=True, cwd=entry["directory"], check=True,
                   capture_output=True)
    out = subprocess.run(["nm", "-C", "--defined-only", obj], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3 or parts[1] != "t":
            continue
        name = parts[2].replace("(anonymous namespace)::", "")
        if "{" in name or name.startswith(("_GLOBAL__", "__static_init")):
            continue
        name = name.split("(", 1)[0].split(" ")[-1]
        names.add(re.sub(r"<.*>$", "", name))
    return names


def program_files(entries, scratch):
    """The files of one program that may share a unit at all."""
    common = collections.Counter(options(e) for e in entries).most_common(1)[0][0]
    keep = []
    seen = set()
    for e in entries:
        if options(e) != common:
            continue
        with open(e["file"], errors="replace") as f:
            text = f.read()
        if re.search(r"^\s*using\s+namespace\b|^\s*#\s*define\b", text, re.M):
            continue
        # Two files' own functions of one name would become overloads of each
        # other, and a call in the later file could quietly pick the earlier
        # file's; the compiler reports only those of the same parameters.
        names = internal_functions(e, scratch)
        if names & seen:
            continue
        seen |= names
        keep.append(e["file"])
    return keep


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


def alone(path):
    """Whether a file asks to be compiled on its own."""
    with open(path, errors="replace") as f:
        return re.search(r"//.*\bunity: alone\b", f.read()) is not None


def joinable(name, entries, scratch, tests=True):
    """The files of one program that compile together in one unit."""
    if tests:
        files = [e["file"] for e in entries if "/tests/" in e["file"]]
    else:
        files = program_files(entries, scratch)
    files = [path for path in files if not alone(path)]
    unit = os.path.join(scratch, name + ".cpp")
    if not files:
        return []
    base = next(e for e in entries if e["file"] == files[0])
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
    parser.add_argument("--programs", action="store_true",
                        help="check the program's own files instead of the tests")
    args = parser.parse_args()
    tests = not args.programs
    target_list, header = (LIST, HEADER) if tests else (PROGRAM_LIST, PROGRAM_HEADER)
    subprocess.run(["cmake", "-S", ROOT, "-B", args.build, "-G", "Ninja",
                    "-DQUELMAR_UNITY_TESTS=OFF", "-DQUELMAR_UNITY_PROGRAMS=OFF",
                    "-DQUELMAR_WERROR=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    found = programs(args.build, tests)
    listed = []
    if args.program:
        unknown = [name for name in args.program if name not in found]
        if unknown:
            sys.exit("no such test program: " + " ".join(unknown))
        checked = {os.path.relpath(e["file"], ROOT) for name in args.program
                   for e in found[name]}
        with open(target_list) as f:
            listed = [line.strip() for line in f
                      if line.strip() and not line.startswith("#") and line.strip() not in checked]
        found = {name: found[name] for name in args.program}
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = {name: pool.submit(joinable, name, entries, scratch, tests)
                for name, entries in sorted(found.items())}
        for name, job in jobs.items():
            files = job.result()
            print("%-24s %3d of %3d files" % (name, len(files), len(found[name])))
            listed += [os.path.relpath(path, ROOT) for path in files]
    with open(target_list, "w") as f:
        f.write(header)
        f.writelines(path + "\n" for path in sorted(set(listed)))


if __name__ == "__main__":
    main()
