"""The clipboard under load: two windows copying in turn, read from outside after every copy."""
import os
import unittest

from harness import MESSAGE_TITLE, DesktopTest, poll, px
from layouts import SECTIONS

COPIES = int(os.environ.get("TSUZURIPO_COPIES", "1000"))

# The two windows that copy in turn.
WINDOWS = ("Form4", "Form10")


class ClipboardLoadTest(DesktopTest):
    def test_last_copy_always_wins(self):
        d = self.d
        windows = []
        for name in WINDOWS:
            section = SECTIONS[name]
            wid = d.open_section(name)
            d.click_first_entry(wid, section.list)
            windows.append((wid, section.copy, section.first))
        for i in range(COPIES):
            wid, (left, top, width, height), phrase = windows[i % 2]
            d.click(wid, px(left) + px(width) // 2, px(top) + px(height) // 2)
            # Found by name, not by a walk over every client: that would make the loop crawl.
            r = d.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{MESSAGE_TITLE}$"],
                      timeout=30)
            self.assertEqual(r.returncode, 0, r.stderr)
            d.key(int(r.stdout.split()[0]), "Return")
            poll(lambda: d.run(["xdotool", "search", "--onlyvisible", "--name", f"^{MESSAGE_TITLE}$"]).returncode != 0,
                 interval=0.01, what="message box closed")
            self.assertEqual(d.clipboard(), phrase, f"copy {i}")


if __name__ == "__main__":
    unittest.main()
