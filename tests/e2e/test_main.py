"""The letter map, the on-top toggle, the single-instance rule and 終了, from outside."""
import os
import signal
import subprocess
import unittest

from harness import DesktopTest, NORMAL, TOPMOST, MESSAGE_TITLE, poll, px
from layouts import SECTIONS

FORM3 = SECTIONS["Form3"]


class MainWindowTest(DesktopTest):
    def open_form3(self):
        before = self.d.section_windows()
        self.d.key(self.d.main, "Return")  # the focus starts on 頭語と結語
        return self.d.new_section_window(before, what="Form3")

    def test_starts_centred_with_its_caption(self):
        x, y, w, h = self.d.geometry(self.d.main)
        self.assertEqual(w, px(4785))
        self.assertGreater(h, px(6690))  # the letter map below the menu bar
        cx, cy = x + w / 2, y + h / 2
        self.assertLess(abs(cx - 640), 16)
        self.assertLess(abs(cy - 512), 30)  # the title bar is not known before the window shows
        self.assertNotIn("_NET_WM_STATE_ABOVE", self.d.state(self.d.main))

    def test_second_start_exits_silently(self):
        before = self.d.clients()
        second = subprocess.run([os.environ.get("TSUZURIPO_BIN", "build/bin/tsuzuripo")], env=self.d.env,
                                capture_output=True, timeout=20)
        self.assertEqual(second.returncode, 0)
        self.assertEqual(second.stdout + second.stderr, b"")
        self.assertEqual(self.d.clients(), before)
        self.assertIsNone(self.program.poll())

    def test_kill_9_never_blocks_the_next_start(self):
        self.program.send_signal(signal.SIGKILL)
        self.program.wait(10)
        poll(lambda: not self.d.clients(), what="windows gone")
        self.program = self.d.start()
        self.assertTrue(self.d.window("ツヅリポ"))

    def test_copy_clear_and_edit_through_the_real_clipboard(self):
        d = self.d
        form3 = self.open_form3()
        # Mouse: the first entry, then コピー.
        d.click_first_entry(form3, FORM3.list)
        self.assertEqual(d.copy(form3, FORM3.copy), "拝啓・・・敬具")
        # Keyboard: Tab from コピー to the list, down to 拝復 (position 6), back to コピー, Space.
        d.key(form3, "Tab", "Tab", "Tab", "Down", "Down", "Down", "Down", "Down", "Down")
        d.key(form3, "shift+Tab", "shift+Tab", "shift+Tab", "space")
        d.close_message()
        self.assertEqual(d.clipboard(), "拝復・・・ご返事方々")
        # What the user types is what is copied; a typed line break arrives as LF. (xdotool
        # loses keys while it remaps the keyboard for non-Latin text, so the typing is Latin.)
        d.click_twips(form3, *FORM3.output)
        d.key(form3, "ctrl+a", "BackSpace")
        d.type(form3, "Haikei")
        d.key(form3, "Return")
        d.type(form3, " Keigu ")
        d.copy(form3, FORM3.copy)
        poll(lambda: d.clipboard() == "Haikei\n Keigu ", what="typed text on the clipboard")
        # クリア leaves an empty plain text that another program can read.
        d.click_twips(form3, *FORM3.clear)
        box = poll(lambda: d.window(MESSAGE_TITLE), what="message box")
        poll(lambda: d.active() == box, what="message box active")
        d.key(box, "space")
        poll(lambda: d.clipboard() == "", what="empty clipboard")

    def test_toggle_across_buttons_changes_the_window_in_place(self):
        d = self.d
        # Step 1: 頭語と結語 opens Form3 as an ordinary window.
        form3 = self.open_form3()
        self.assertFalse(d.is_above(form3))
        # Step 2: Tab to 時候 and press it: Form1 joins the topmost group.
        d.key(d.main, "Tab", "Return")
        form1 = poll(lambda: d.window(TOPMOST), what="Form1 topmost")
        self.assertTrue(d.is_above(form1))
        # The main window, active, still stays below the topmost window.
        d.activate(d.main)
        stacking = [wid for wid, _ in d.clients()]
        self.assertGreater(stacking.index(form1), stacking.index(d.main))
        # The user moves Form3; toggling it any number of times keeps the same X window there.
        d.run(["xdotool", "windowmove", str(form3), "300", "200"])
        poll(lambda: d.geometry(form3)[:2] != (0, 0) and abs(d.geometry(form3)[0] - 300) < 20, what="moved")
        placed = d.geometry(form3)
        for above in (False, True, False, True):
            d.key(d.main, "shift+Tab", "Return")  # 頭語と結語
            poll(lambda: d.is_above(form3) == above, what=f"above={above}")
            poll(lambda: d.name_of(form3) == (TOPMOST if above else NORMAL), what="caption")
            self.assertEqual(d.geometry(form3), placed)
            poll(lambda: d.active() == form3, what="Form3 active")
            d.key(d.main, "Tab")  # back on 時候 for the next round's shift+Tab
        self.assertIn(form3, [wid for wid, _ in d.clients()])

    def test_exit_with_section_windows_open(self):
        d = self.d
        self.open_form3()
        d.key(d.main, "Tab", "Return")
        poll(lambda: d.window(TOPMOST), what="topmost window")
        d.key(d.main, "alt+x")
        self.assertEqual(self.program.wait(10), 0)
        poll(lambda: not d.clients(), what="all windows gone")

    def test_menu_acts_on_one_click(self):
        d = self.d
        bar = d.menubar_height(d.main)
        d.click(d.main, 110, bar // 2)  # バージョン情報(Y)
        box = poll(lambda: d.window("バージョン情報"), what="version box")
        d.key(box, "Return")
        poll(lambda: d.window("バージョン情報") is None, what="version box closed")
        d.key(d.main, "alt+y")
        box = poll(lambda: d.window("バージョン情報"), what="version box by Alt+Y")
        d.key(box, "space")
        poll(lambda: d.window("バージョン情報") is None, what="version box closed")
        d.click(d.main, 25, bar // 2)  # 終了(X)
        self.assertEqual(self.program.wait(10), 0)

    def test_closing_main_window_alone_and_coming_back(self):
        d = self.d
        form3 = self.open_form3()  # the toggle is now 1
        d.key(d.main, "alt+F4")
        poll(lambda: d.window("ツヅリポ") is None, what="main window closed")
        self.assertIsNone(self.program.poll())
        # Form3 still works, and its 戻る builds the main window anew.
        d.click_first_entry(form3, FORM3.list)
        self.assertEqual(d.copy(form3, FORM3.copy), "拝啓・・・敬具")
        d.click_twips(form3, *FORM3.back)
        main = poll(lambda: d.window("ツヅリポ"), what="main window again")
        poll(lambda: d.active() == main, what="main window active")
        self.assertIsNone(d.window(NORMAL))
        # The toggle kept its value: the next opening is topmost.
        d.key(main, "Return")
        again = poll(lambda: d.window(TOPMOST), what="Form3 topmost")
        self.assertTrue(d.is_above(again))

    def test_closing_the_only_window_ends_the_program(self):
        self.d.key(self.d.main, "alt+F4")
        self.assertEqual(self.program.wait(10), 0)


if __name__ == "__main__":
    unittest.main()
