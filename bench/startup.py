"""Start-up benchmark: the program against a bare Qt Widgets window, under Xvfb with openbox.

Alternates program and bare window (A B A B ...), RUNS times each after one warm-up of each, and
prints for both the median time from process start to the first frame of the main window and
the median peak RSS, with the ratios program / bare.

Usage: python3 bench/startup.py <tsuzuripo or tsuzuripo-binsen> <bare_window> [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../tests/e2e"))
from harness import Desktop, poll  # noqa: E402


def one_run(desktop, program):
    """(milliseconds to the first frame, peak RSS in MiB) of one start."""
    env = dict(desktop.env, TSUZURIPO_QUIT_AT_FIRST_FRAME="1")
    started = time.monotonic_ns()
    p = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = p.stdout.readline().decode()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if not line.startswith("first-frame ") or p.returncode != 0:
        raise RuntimeError(f"{program} did not report its first frame ({p.returncode}): {line!r}")
    poll(lambda: not desktop.clients(), what="no windows left")
    return (int(line.split()[1]) - started) / 1e6, usage.ru_maxrss / 1024


def main():
    program, bare = (os.path.abspath(a) for a in sys.argv[1:3])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    desktop = Desktop()
    try:
        one_run(desktop, program), one_run(desktop, bare)  # warm the page cache
        figures = {program: [], bare: []}
        for _ in range(runs):
            for exe in (program, bare):
                figures[exe].append(one_run(desktop, exe))
    finally:
        desktop.stop()

    def medians(exe):
        return (statistics.median(t for t, _ in figures[exe]), statistics.median(r for _, r in figures[exe]))

    (pt, pr), (bt, br) = medians(program), medians(bare)
    print(f"runs: {runs} each, alternating; medians")
    print(f"{'':18}{'first frame':>14}{'peak RSS':>12}")
    print(f"{os.path.basename(program):18}{pt:11.1f} ms{pr:8.1f} MiB")
    print(f"{'bare window':18}{bt:11.1f} ms{br:8.1f} MiB")
    print(f"{'ratio':18}{pt / bt:14.2f}{pr / br:12.2f}")


if __name__ == "__main__":
    main()
