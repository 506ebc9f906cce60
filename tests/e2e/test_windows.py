"""Every phrase window from its letter-map button, through the real clipboard; the drag out of
the first greetings window; the postscript window that cannot be moved."""
import os
import re
import subprocess
import time
import unittest

from harness import DesktopTest, NORMAL, TOPMOST, poll, px

# The buttons in the main window's tab order, from 頭語と結語 (focused at start).
TAB_ORDER = ["Command3", "Command1", "Command5", "Command6", "Command8", "Command4", "Command7",
             "Command2", "Command9"]

# window: (button, list twips, コピー twips, first phrase, a phrase reached by the keyboard)
# clang-format off
WINDOWS = {
    "Form3":  ("Command3", (240, 840, 1575, 2085), (480, 3840, 735, 615),  "拝啓・・・敬具", (10, "かしこ")),
    "Form1":  ("Command1", (240, 960, 1575, 1635), (360, 3360, 735, 615),  "新春の候、", (13, "歳末のみぎり、")),
    "Form4":  ("Command5", (240, 720, 2415, 1815), (3120, 1200, 735, 615), "時下益々ご清祥のこととお慶び申し上げます。",
               (8, "御社益々御隆昌の段御喜び申し上げます")),
    "Form10": ("Command6", (240, 840, 2415, 2310), (3120, 1680, 735, 615), "右用件のみ。", (13, "末筆ながらくれぐれもご自愛くださいますようお祈り申し上げます。")),
    "Form9":  ("Command4", (360, 720, 1095, 1815), (360, 2760, 735, 615),  "          様", (10, "    \u3000 \u3000詞兄")),
    "Form7":  ("Command7", (120, 720, 1815, 1860), (360, 2760, 735, 615),  "さて", (9, "本題です。")),
    "Form8":  ("Command2", (120, 960, 2295, 1410), (480, 2880, 735, 615),  "追伸", (5, "付け加えますと、")),
    "Form6":  ("Command9", (240, 720, 1215, 2010), (1680, 1680, 615, 495), "私", (27, "親戚一同")),
}
# clang-format on


class WindowsTest(DesktopTest):
    def setUp(self):
        super().setUp()
        self.focused = 0  # the main window's focus: 頭語と結語 at start, then the last button pressed

    def press_button(self, button):
        steps = (TAB_ORDER.index(button) - self.focused) % len(TAB_ORDER)
        self.d.key(self.d.main, *(["Tab"] * steps), "Return")
        self.focused = TAB_ORDER.index(button)

    def open_by_button(self, button):
        """Presses a letter-map button from the keyboard; returns the window that appeared."""
        d = self.d
        before = {wid for wid, _ in d.clients()}
        self.press_button(button)
        return poll(lambda: next((wid for wid, n in d.clients() if wid not in before and n in (NORMAL, TOPMOST)), None),
                    what=f"window of {button}")

    def copy(self, wid, copy_twips):
        self.d.click_twips(wid, *copy_twips)
        self.d.close_message()
        return self.d.clipboard()

    def test_every_window_by_mouse_and_keyboard(self):
        d = self.d
        for name, (button, list_twips, copy_twips, first, (position, phrase)) in WINDOWS.items():
            with self.subTest(window=name):
                wid = self.open_by_button(button)
                d.click(wid, px(list_twips[0]) + 15, px(list_twips[1]) + 6)  # entry 0 by mouse
                self.assertEqual(self.copy(wid, copy_twips), first)
                d.click(wid, px(list_twips[0]) + 15, px(list_twips[1]) + 6)  # the list has the focus
                d.key(wid, *(["Down"] * position))
                self.assertEqual(self.copy(wid, copy_twips), phrase)
                d.key(wid, "alt+F4")  # the close box
                poll(lambda: wid not in [w for w, _ in d.clients()], what=f"{name} closed")

    def test_first_greetings_text_drags_out_to_another_program(self):
        d = self.d
        target = subprocess.Popen([os.environ["DROP_TARGET_BIN"]], env=d.env, stdout=subprocess.PIPE, text=True)
        d.processes.append(target)
        target_wid = poll(lambda: d.window("drop target"), what="drop target")
        form4 = self.open_by_button("Command5")
        d.click(form4, px(240) + 15, px(720) + 6)
        # Select the first two characters, 時下, from the keyboard.
        d.click_twips(form4, 3000, 120, 3495, 615)
        d.key(form4, "ctrl+Home", "shift+Right", "shift+Right")
        fx, fy, _, _ = d.geometry(form4)
        tx, ty, tw, th = d.geometry(target_wid)
        start = (fx + px(3000) + 10, fy + px(120) + 10)
        d.run(["xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1"], check=True)
        for i in range(1, 21):  # a user's drag: many small moves
            x = start[0] + (tx + tw // 2 - start[0]) * i // 20
            y = start[1] + (ty + th // 2 - start[1]) * i // 20
            d.run(["xdotool", "mousemove", str(x), str(y)], check=True)
            time.sleep(0.03)
        d.run(["xdotool", "mouseup", "1"], check=True)
        formats = target.stdout.readline().rstrip("\n")
        self.assertTrue(formats.startswith("FORMATS:"), formats)
        self.assertIn("text/plain", formats.split(":", 1)[1].split(","))
        self.assertNotRegex(formats, "html|opendocument|odf", "a rich format was offered")
        line = target.stdout.readline()
        self.assertEqual(line.rstrip("\n"), "DROPPED:時下")
        # コピー still copies the whole text, not the dragged part.
        d.activate(form4)
        text = self.copy(form4, (3120, 1200, 735, 615))
        self.assertTrue(text.endswith("申し上げます。"), text)
        target.kill()

    def test_ctrl_c_and_ctrl_x_offer_plain_text_only(self):
        d = self.d
        form4 = self.open_by_button("Command5")
        d.click(form4, px(240) + 15, px(720) + 6)
        d.click_twips(form4, 3000, 120, 3495, 615)
        phrase = "時下益々ご清祥のこととお慶び申し上げます。"
        for keys, expected in ((("ctrl+a", "ctrl+c"), phrase),
                               (("ctrl+End", "shift+Left", "shift+Left", "ctrl+x"), "す。")):
            with self.subTest(keys=keys[-1]):
                d.key(form4, *keys)
                poll(lambda: d.clipboard() == expected, what=f"{keys[-1]} on the clipboard")
                targets = d.clipboard_targets()
                self.assertIn("text/plain", targets)
                self.assertFalse([t for t in targets if "html" in t or "opendocument" in t], targets)

    def test_postscript_window_cannot_be_moved(self):
        d = self.d
        form8 = self.open_by_button("Command2")
        hints = d.run(["xprop", "-id", str(form8), "_MOTIF_WM_HINTS"]).stdout
        functions = int(re.findall(r"0x[0-9a-f]+|\d+", hints.split("=")[1])[1], 0)
        self.assertFalse(functions & 0x4, hints)  # no move function offered
        placed = d.geometry(form8)
        # Drag the title bar.
        x, y = placed[0] + placed[2] // 2, placed[1] - 8
        d.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], check=True)
        for i in range(1, 11):
            d.run(["xdotool", "mousemove", str(x + 15 * i), str(y + 10 * i)], check=True)
            time.sleep(0.03)
        d.run(["xdotool", "mouseup", "1"], check=True)
        time.sleep(0.3)  # let a move, if any, arrive
        poll(lambda: d.geometry(form8) == placed, timeout=3, what="still in place")
        # Moving it by request is undone too, and the toggle never moves it.
        d.run(["xdotool", "windowmove", str(form8), "10", "10"])
        poll(lambda: d.geometry(form8) == placed, timeout=5, what="put back")
        for above in (True, False, True):
            self.press_button("Command2")
            poll(lambda: d.is_above(form8) == above, what="toggled")
            self.assertEqual(d.geometry(form8), placed)
        hints = d.run(["xprop", "-id", str(form8), "_MOTIF_WM_HINTS"]).stdout
        functions = int(re.findall(r"0x[0-9a-f]+|\d+", hints.split("=")[1])[1], 0)
        self.assertFalse(functions & 0x4, hints)

    def test_postscript_window_keeps_a_resize_from_its_left_edge(self):
        d = self.d
        form8 = self.open_by_button("Command2")
        x, y, w, h = d.geometry(form8)
        # The left edge 40 px to the right, the right edge where it was.
        resized = (x + 40, y, w - 40, h)
        d.move_resize(form8, *resized)
        poll(lambda: d.geometry(form8) == resized, what="resized")
        time.sleep(0.3)  # let a put-back, if any, arrive
        poll(lambda: d.geometry(form8) == resized, timeout=3, what="kept as resized")
        # Still pinned: a move is undone, to the resized window's place.
        d.run(["xdotool", "windowmove", str(form8), "10", "10"])
        poll(lambda: d.geometry(form8) == resized, timeout=5, what="put back")

if __name__ == "__main__":
    unittest.main()
