"""The clipboard under load: two windows copying in turn, read from outside after every copy."""
import os
import unittest

from harness import MESSAGE_TITLE, NORMAL, TOPMOST, DesktopTest, poll, px
from test_windows import WINDOWS

COPIES = int(os.environ.get("TSUZURIPO_COPIES", "1000"))

# The two windows that copy in turn, by the top of their letter-map button in twips.
BUTTON_TOPS = {"Form4": 1080, "Form10": 3480}


class ClipboardLoadTest(DesktopTest):
    def open(self, button_top, list_twips):
        d = self.d
        before = {wid for wid, _ in d.clients()}
        d.click_letter_map_button(button_top)
        wid = poll(lambda: next((w for w, n in d.clients() if w not in before and n in (NORMAL, TOPMOST)), None),
                   what="section window")
        d.click(wid, px(list_twips[0]) + 15, px(list_twips[1]) + 6)  # the first entry
        return wid

    def test_last_copy_always_wins(self):
        d = self.d
        windows = []
        for name, top in BUTTON_TOPS.items():
            _, list_twips, copy_twips, first_phrase, _ = WINDOWS[name]
            windows.append((self.open(top, list_twips), copy_twips, first_phrase))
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
