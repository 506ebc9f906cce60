"""Takes the README's pictures of the real program on a private Xvfb with openbox.

Usage: python3 scripts/screenshots.py [build/bin]; writes docs/*.png. Needs ImageMagick's
`import` and poppler's `pdftoppm`.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../tests/e2e"))
from harness import Desktop, poll  # noqa: E402
from layouts import SECTIONS  # noqa: E402

DOCS = os.path.join(os.path.dirname(__file__), "../docs")


def frame_of(desktop, wid):
    """The window manager's frame around a client, so the title bar is in the picture."""
    tree = desktop.run(["xwininfo", "-tree", "-id", str(wid)]).stdout
    for line in tree.splitlines():
        if line.strip().startswith("Parent window id:"):
            parent = line.split()[3]
            return parent if "(the root window)" not in line else wid
    return wid


def settled(desktop, wid, before):
    """Waits until the window shows something other than `before` and holds it between two reads:
    the preview is drawn after the keys that ask for it."""
    last = [before]

    def still():
        now = desktop.pixels(wid)
        held = now == last[0] and now != before
        last[0] = now
        return held

    poll(still, what="the window drawn")


def main():
    bin_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../build/bin"))
    sample = os.path.join(DOCS, "sample-letter.json")
    d = Desktop()
    try:
        d.start(program=os.path.join(bin_dir, "tsuzuripo"))
        d.activate(d.main)
        d.screenshot(os.path.join(DOCS, "letter-map.png"), frame_of(d, d.main))
        # 初めの挨拶, its first phrase picked.
        wid = d.open_section("Form4")
        d.click_first_entry(wid, SECTIONS["Form4"].list)
        d.screenshot(os.path.join(DOCS, "section-window.png"), frame_of(d, wid))
        # The letter pad with the sample letter, and its first page as printed.
        pad = os.path.join(bin_dir, "tsuzuripo-binsen")
        d.start(program=pad, args=[sample], title="sample-letter.json — ツヅリポ 便箋")
        d.activate(d.main)
        poll(lambda: d.geometry(d.main)[2] > 800, what="the pad at its size")
        d.screenshot(os.path.join(DOCS, "pad.png"), frame_of(d, d.main))
        # A letter with its envelope: the 封筒 tab shown, the fields at 封筒の種類.
        d.start(program=pad, args=[os.path.join(DOCS, "envelope-letter.json")],
                title="envelope-letter.json — ツヅリポ 便箋")
        poll(lambda: d.geometry(d.main)[2] > 800, what="the pad at its size")
        before = d.pixels(d.main)
        d.key(d.main, "alt+y", "Tab", "Tab", "Right", "Right", "alt+u")
        settled(d, d.main, before)
        d.screenshot(os.path.join(DOCS, "pad-envelope.png"), frame_of(d, d.main))
    finally:
        d.stop()
    with tempfile.TemporaryDirectory() as tmp:
        pdf = os.path.join(tmp, "letter.pdf")
        subprocess.run([pad, "--pdf", pdf, sample], check=True)
        subprocess.run(["pdftoppm", "-r", "60", "-png", "-singlefile", pdf, os.path.join(DOCS, "pad-page")],
                       check=True)


if __name__ == "__main__":
    main()
