#!/usr/bin/python3
"""Timed run of celmacro: a 2,000-line formatted script through the program,
beside python3-xlsxwriter writing the same cells and formats
(xlsxwriter_side.py), in the same run.  Each side runs as a whole process
(start-up included), REPEAT times, alternating; the medians of the wall time
and of the processor time (user and system, which a loaded machine disturbs
less) and their ratios are printed.

    celmacro_bench.py path/to/celmacro [REPEAT]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import sheet_data  # noqa: E402

PYTHON = "/usr/bin/python3"


def script_lines():
    heading, rows = sheet_data.table()
    last = sheet_data.column_letter(sheet_data.COLUMNS)
    lines = ["WORKSHEET=Check sheet,ORIENT=2,PZOOM=0,FPWIDE=1,FPTALL=0"]
    for c, width in enumerate(sheet_data.WIDTHS, start=1):
        lines.append("%s1=,WIDTH=%f" % (sheet_data.column_letter(c), width))
    for c, title in enumerate(heading, start=1):
        lines.append("%s2=%s" % (sheet_data.column_letter(c), title))
    lines.append("A2:%s2=,BOLD=1,HALIGN=CENTER,PATRGB=7,BLWHT=2" % last)
    for r, (no, name, values) in enumerate(rows, start=3):
        lines.append("A%d=%d" % (r, no))
        lines.append("B%d=%s" % (r, name))
        for c, v in enumerate(values, start=3):
            lines.append("%s%d=%f" % (sheet_data.column_letter(c), r, v))
        lines.append("C%d:%s%d=,NFRMAT=\"0.00_ \"" % (r, last, r))
        lines.append("A%d:%s%d=,BMSTYLE=1,BMWEIGHT=1" % (r, last, r))
    return lines


def timed(argv, cwd, env, before=None):
    """(wall seconds, processor seconds) of one run of the program."""
    if before:
        before()
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise RuntimeError("%s ended with %d" % (argv[0], child.returncode))
    return wall, usage.ru_utime + usage.ru_stime


def same_cells(a, b):
    import openpyxl
    wa = openpyxl.load_workbook(a).worksheets[0]
    wb = openpyxl.load_workbook(b).worksheets[0]
    cells = lambda ws: {c.coordinate: c.value for row in ws.iter_rows() for c in row
                        if c.value is not None}
    return wa.title == wb.title and cells(wa) == cells(wb)


def main(args):
    celmacro = os.path.abspath(args[0])
    repeat = int(args[1]) if len(args) > 1 else 7
    lines = script_lines()
    script = ("\r\n".join(lines) + "\r\n").encode("cp932")
    work = tempfile.mkdtemp(prefix="celmacro-bench-")
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
    env.pop("QUELMAR_SCRIPT", None)
    env.pop("QUELMAR_SCRIPT_LOG", None)
    ours = os.path.join(work, "ZORDAL3.xlsx")
    theirs = os.path.join(work, "theirs.xlsx")

    def fresh_script():
        if os.path.exists(ours):
            os.remove(ours)
        with open(os.path.join(work, "VBAPARAM.TMP"), "wb") as f:
            f.write(script)

    try:
        ours_s, theirs_s = [], []
        for _ in range(repeat):  # alternating, so that load on the machine hits both
            ours_s.append(timed([celmacro], work, env, fresh_script))
            theirs_s.append(timed([PYTHON, os.path.join(HERE, "xlsxwriter_side.py"), theirs],
                                  work, env))
        median = lambda runs, i: statistics.median(r[i] for r in runs) * 1000
        print("script lines:        %d, %d runs each" % (len(lines), repeat))
        print("                     wall ms   processor ms")
        print("celmacro:            %7.1f   %7.1f" % (median(ours_s, 0), median(ours_s, 1)))
        print("python3-xlsxwriter:  %7.1f   %7.1f" % (median(theirs_s, 0), median(theirs_s, 1)))
        print("ratio:               %7.2f   %7.2f" % (median(ours_s, 0) / median(theirs_s, 0),
                                                      median(ours_s, 1) / median(theirs_s, 1)))
        print("same cells:          %s" % ("yes" if same_cells(ours, theirs) else "NO"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
