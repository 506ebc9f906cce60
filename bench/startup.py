"""Start-up benchmark: the program against a bare Qt Widgets window, under Xvfb with openbox.

Bare windows stand beside the program: the plain one; one that shows text in the two Japanese
faces the program opens for its first frame; for the pad, that one at the pad's window size; and
one that shows the very texts of the program's first frame, in their faces and sizes, as
shown_texts reads them from the program's window, with none of its controls. Alternates them
(A B C A B C ...),
RUNS times each after one warm-up of each, and prints for each the median time from process
start to the first frame of the main window and the median peak RSS, then the program's
medians as ratios of each bare window's.

Usage: python3 bench/startup.py <tsuzuripo or tsuzuripo-binsen> <bare_window> [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../tests/e2e"))
from harness import Desktop, poll  # noqa: E402


# The faces each program opens, as fontconfig resolves its fonts: the letter map's ＭＳ Ｐゴシック
# and ＭＳ Ｐ明朝; the pad's interface text in IPAPGothic, its page in IPAMincho.
FACES = {
    "tsuzuripo": ["IPAPGothic", "IPAPMincho"],
    "tsuzuripo-binsen": ["IPAPGothic", "IPAMincho"],
}
# A program whose window is larger than the bare one's is also measured against a bare window
# of its size: the pixels painted and sent to the X server, and the shared memory that holds
# them, grow with it.
SIZES = {"tsuzuripo-binsen": "1040x860"}


def one_run(desktop, argv):
    """(milliseconds to the first frame, peak RSS in MiB) of one start."""
    env = dict(desktop.env, TSUZURIPO_QUIT_AT_FIRST_FRAME="1")
    started = time.monotonic_ns()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = p.stdout.readline().decode()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if not line.startswith("first-frame ") or p.returncode != 0:
        raise RuntimeError(f"{argv} did not report its first frame ({p.returncode}): {line!r}")
    poll(lambda: not desktop.clients(), what="no windows left")
    return (int(line.split()[1]) - started) / 1e6, usage.ru_maxrss / 1024


def shown_texts(tool, name, size, folder):
    """A file in folder of the texts the program's first frame shows, read offscreen with fresh
    settings."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=folder,
               XDG_STATE_HOME=folder)
    argv = [tool, "pad" if name == "tsuzuripo-binsen" else "map", *([size] if size else [])]
    texts = subprocess.run(argv, env=env, check=True, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL).stdout
    path = os.path.join(folder, "texts.tsv")
    with open(path, "wb") as f:
        f.write(texts)
    return path


def main():
    program, bare = (os.path.abspath(a) for a in sys.argv[1:3])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    name = os.path.basename(program)
    faces = FACES.get(name, FACES["tsuzuripo"])
    rows = {
        name: [program],
        "bare window": [bare],
        f"bare, {' + '.join(faces)}": [bare, *faces],
    }
    size = [f"--size={SIZES[name]}"] if name in SIZES else []
    if size:
        rows[f"bare, {' + '.join(faces)}, {SIZES[name]}"] = [bare, *size, *faces]
    scratch = tempfile.TemporaryDirectory(prefix="shown-texts-")
    texts = shown_texts(os.path.join(os.path.dirname(bare), "shown_texts"), name, SIZES.get(name),
                        scratch.name)
    rows["bare, the program's own texts"] = [bare, *size, f"--texts={texts}"]
    desktop = Desktop()
    try:
        for argv in rows.values():  # warm the page cache
            one_run(desktop, argv)
        figures = {row: [] for row in rows}
        for _ in range(runs):
            for row, argv in rows.items():
                figures[row].append(one_run(desktop, argv))
    finally:
        desktop.stop()
        scratch.cleanup()

    medians = {
        row: (statistics.median(t for t, _ in taken), statistics.median(r for _, r in taken))
        for row, taken in figures.items()
    }
    width = max(len(row) for row in rows) + 14
    print(f"runs: {runs} each, alternating; medians")
    print(f"{'':{width}}{'first frame':>14}{'peak RSS':>12}")
    for row, (t, r) in medians.items():
        print(f"{row:{width}}{t:11.1f} ms{r:8.1f} MiB")
    pt, pr = medians[name]
    for row in list(rows)[1:]:
        bt, br = medians[row]
        print(f"{'ratio to ' + row:{width}}{pt / bt:14.2f}{pr / br:12.2f}")


if __name__ == "__main__":
    main()
