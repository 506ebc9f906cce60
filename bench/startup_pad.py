"""Start-up benchmark of the letter pad against the bare Qt Widgets window, the same way as
bench/startup.py measures the letter map: alternating, medians of RUNS starts each.

Usage: python3 bench/startup_pad.py <tsuzuripo-binsen> <bare_window> [RUNS]
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../tests/e2e"))
from harness import Desktop  # noqa: E402
from startup import one_run  # noqa: E402


def main():
    pad, bare = (os.path.abspath(a) for a in sys.argv[1:3])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    desktop = Desktop()
    try:
        one_run(desktop, pad), one_run(desktop, bare)  # warm the page cache
        figures = {pad: [], bare: []}
        for _ in range(runs):
            for exe in (pad, bare):
                figures[exe].append(one_run(desktop, exe))
    finally:
        desktop.stop()

    def medians(exe):
        return (statistics.median(t for t, _ in figures[exe]), statistics.median(r for _, r in figures[exe]))

    (pt, pr), (bt, br) = medians(pad), medians(bare)
    print(f"runs: {runs} each, alternating; medians")
    print(f"{'':12}{'first frame':>14}{'peak RSS':>12}")
    print(f"{'便箋 (pad)':10}{pt:11.1f} ms{pr:8.1f} MiB")
    print(f"{'bare window':12}{bt:11.1f} ms{br:8.1f} MiB")
    print(f"{'ratio':12}{pt / bt:14.2f}{pr / br:12.2f}")


if __name__ == "__main__":
    main()
