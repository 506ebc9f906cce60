"""Takes the README's pictures of the real program on a private Xvfb with openbox.

Usage: python3 scripts/screenshots.py [build/bin/tsuzuripo]; writes docs/*.png.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../tests/e2e"))
from harness import Desktop  # noqa: E402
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


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../build/bin/tsuzuripo")
    d = Desktop()
    try:
        d.start(program=os.path.abspath(program))
        d.activate(d.main)
        d.screenshot(os.path.join(DOCS, "letter-map.png"), frame_of(d, d.main))
        # 初めの挨拶, its first phrase picked.
        wid = d.open_section("Form4")
        d.click_first_entry(wid, SECTIONS["Form4"].list)
        d.screenshot(os.path.join(DOCS, "section-window.png"), frame_of(d, wid))
    finally:
        d.stop()


if __name__ == "__main__":
    main()
