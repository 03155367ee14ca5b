#!/usr/bin/env python3
"""Fails when a C++ file of the tree differs from what clang-format makes of it.

Usage: check_format.py <source root> <clang-format>
Lists the files git tracks (or, outside a git checkout, every .cpp and .h
under the root) and names each one clang-format would change.
"""
import concurrent.futures
import os
import subprocess
import sys


def tracked_sources(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "*.cpp", "*.h"],
                             capture_output=True, text=True, check=True).stdout
        files = [f for f in out.splitlines() if f]
        if files:
            return files
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for base, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(("build", ".")) and d != "Testing"]
        for n in names:
            if n.endswith((".cpp", ".h")):
                files.append(os.path.relpath(os.path.join(base, n), root))
    return files


def unformatted(root, tool, chunk):
    run = subprocess.run([tool, "--dry-run", "-Werror", "--style=file"] + chunk, cwd=root,
                         capture_output=True, text=True)
    if run.returncode == 0:
        return []
    bad = set()
    for line in run.stderr.splitlines():
        if ": error:" in line:
            bad.add(line.split(":", 1)[0])
    return sorted(bad) or chunk


def main():
    root, tool = sys.argv[1], sys.argv[2]
    files = tracked_sources(root)
    chunks = [files[i:i + 60] for i in range(0, len(files), 60)]
    bad = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for result in pool.map(lambda c: unformatted(root, tool, c), chunks):
            bad.extend(result)
    if bad:
        print("Not in the tree's style (run clang-format -i on them):")
        for f in bad:
            print("  " + f)
        return 1
    print(f"{len(files)} files in the tree's style")
    return 0


if __name__ == "__main__":
    sys.exit(main())
