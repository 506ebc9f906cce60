"""The clipboard under load: two windows copying in turn, read from outside after every copy."""
import os
import subprocess
import unittest

from harness import MESSAGE_TITLE, NORMAL, TOPMOST, DesktopTest, poll, px

COPIES = int(os.environ.get("TSUZURIPO_COPIES", "1000"))

# window: (letter-map button twips, list twips, コピー twips, the phrase its first entry gives)
WINDOWS = {
    "Form4": ((2400, 1080, 2175, 495), (240, 720, 2415, 1815), (3120, 1200, 735, 615),
              "時下益々ご清祥のこととお慶び申し上げます。"),
    "Form10": ((2400, 3480, 2175, 495), (240, 840, 2415, 2310), (3120, 1680, 735, 615), "右用件のみ。"),
}


class ClipboardLoadTest(DesktopTest):
    def open(self, button_twips, list_twips):
        d = self.d
        before = {wid for wid, _ in d.clients()}
        d.click_twips(d.main, *button_twips, y_offset=d.menubar_height(d.main))
        wid = poll(lambda: next((w for w, n in d.clients() if w not in before and n in (NORMAL, TOPMOST)), None),
                   what="section window")
        d.click(wid, px(list_twips[0]) + 15, px(list_twips[1]) + 6)  # the first entry
        return wid

    def test_last_copy_always_wins(self):
        d = self.d
        windows = [(self.open(button, lst), copy, phrase) for button, lst, copy, phrase in WINDOWS.values()]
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
