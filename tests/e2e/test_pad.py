"""The letter pad driven from outside: fields filled with keys, the letter copied and read back
with xclip, a draft saved through the file dialog and printed with --text, and a kill -9 while
typing taken up again on the next start."""
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import unittest

from harness import OneDesktop, faked_clock, poll

PAD = os.environ.get("BINSEN_BIN", os.path.join(os.path.dirname(__file__), "../../build/bin/tsuzuripo-binsen"))
APP = "ツヅリポ 便箋"
UNTITLED = f"無題 — {APP}"
UNTITLED_MODIFIED = f"無題* — {APP}"
RESTORE_QUESTION = f"手紙を復元しますか — {APP}"
FOLDER_WARNING = f"復元用のフォルダーを使えません — {APP}"
UNSAVED_QUESTION = f"変更を保存しますか — {APP}"

# What the keys below make of a new letter of 20 December 2026: the first entry of 初めの挨拶,
# さて, the second of 締めの言葉, 様.
LETTER = ("拝啓　師走の候、時下益々ご清祥のこととお慶び申し上げます。\n"
          "　さて、Hello\n"
          "　まずはご挨拶まで。\n"
          "敬具\n"
          "\n"
          "令和8年12月20日\n"
          "Suzuki\n"
          "Yamada様")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:  # replaced between the listing and the read
        return ""


def answer_on_closing(d, window, key):
    """Ctrl+Q in the pad's `window`, and `key` to the question about unsaved changes."""
    d.key(window, "ctrl+q")
    question = poll(lambda: d.window(UNSAVED_QUESTION), what="the question on closing")
    d.key(question, key)


# Every part filled, with a body long enough for more than one column.
WHOLE_LETTER = {
    "format": "tsuzuripo-letter", "version": 1, "opening": "拝啓", "season": "師走の候、",
    "greeting": "時下益々ご清祥のこととお慶び申し上げます。", "transition": "さて",
    "body": "先日は大変お世話になりました。お話を伺い、たいへん勉強になりました。\n"
            "つきましては、ささやかではございますが、郷里の名産をお送りいたします。",
    "closing_words": "まずはご挨拶まで。", "closing": "敬具", "date": "2026-12-20",
    "sender": "鈴木一郎", "addressee": "山田太郎", "honorific": "様",
    "postscript": "追伸　奥様にもよろしくお伝えください。", "layout": "vertical",
}


class PadStarts:
    """Starts the pad on 2026-12-20 in the test's desktop `self.d`, and kills it after the test."""

    def start(self, title=UNTITLED, args=()):
        program = self.d.start(program=PAD, args=args, title=title,
                               env=faked_clock("@2026-12-20 10:00:00"))
        self.addCleanup(self.kill, program)
        return program

    def kill(self, program):
        self.d.kill(program)


class PadTest(PadStarts, OneDesktop):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.d.env.update(TZ="Asia/Tokyo",
                         XDG_STATE_HOME=os.path.join(cls.d.tmp, "state"),
                         XDG_CONFIG_HOME=os.path.join(cls.d.tmp, "config"))
        cls.config = os.path.join(cls.d.tmp, "config")
        cls.state = os.path.join(cls.d.tmp, "state", "tsuzuripo")
        cls.fallback = os.path.join(cls.d.runtime, "tsuzuripo")

    def setUp(self):
        if os.path.islink(self.state):
            os.unlink(self.state)
        shutil.rmtree(self.state, ignore_errors=True)
        shutil.rmtree(self.fallback, ignore_errors=True)
        shutil.rmtree(self.config, ignore_errors=True)  # each test starts as on a first run

    def copies(self, folder=None):
        return sorted(glob.glob(os.path.join(folder or self.state, "binsen-*.json")))

    def locks(self, folder=None):
        return sorted(glob.glob(os.path.join(folder or self.state, "binsen-*.lock")))

    def kill_now(self, program):
        program.send_signal(signal.SIGKILL)
        program.wait()
        poll(lambda: not self.d.clients(), what="the killed pad's window gone")

    def answer_folder_warning(self):
        """The message at start about the recovery folder (its text is read in-process)."""
        warning = poll(lambda: self.d.window(FOLDER_WARNING), what="the message at start")
        self.d.key(warning, "Return")
        poll(lambda: self.d.window(FOLDER_WARNING) is None, what="the message answered")

    def restore(self, sender):
        """Takes up the offered copy and checks it holds what was typed in 署名."""
        question = poll(lambda: self.d.window(RESTORE_QUESTION), what="the offer to restore")
        self.d.key(question, "Return")  # 復元する
        poll(lambda: self.d.window(UNTITLED_MODIFIED), what="the restored letter, unsaved")
        self.d.key(self.d.main, "ctrl+shift+c")
        text = poll(lambda: sender in (self.d.clipboard() or "") and self.d.clipboard(),
                    what="the restored letter copied")
        return text.split("\n")[-1]

    def fill_letter(self, window):
        d = self.d
        d.key(window, "alt+g", "Down")          # 初めの挨拶: its first entry
        d.key(window, "alt+k", "Down")          # 起語: さて
        d.key(window, "alt+b")
        d.type(window, "Hello")
        d.key(window, "alt+m", "Down", "Down")  # 締めの言葉: まずはご挨拶まで。
        d.key(window, "alt+n")
        d.type(window, "Suzuki")
        d.key(window, "alt+a")
        d.type(window, "Yamada")
        d.key(window, "alt+s", "Down")          # 敬称: 様

    def window_icon(self, wid):
        """The picture the window hands the window manager, as xprop draws it."""
        return self.d.run(["xprop", "-id", str(wid), "_NET_WM_ICON"]).stdout.partition("=")[2]

    def test_the_window_shows_the_letter_maps_picture_from_the_start(self):
        letter_map = self.d.start()
        self.addCleanup(self.d.kill, letter_map)
        picture = poll(lambda: self.window_icon(self.d.main), what="the letter map's icon")
        self.d.kill(letter_map)
        self.start()
        # Read at once: the pad sets it before its window is shown.
        self.assertIn("Icon (16 x 16)", picture)
        self.assertEqual(self.window_icon(self.d.main), picture)

    def test_fill_with_keys_and_copy(self):
        self.start()
        window = self.d.main
        self.fill_letter(window)
        poll(lambda: self.d.window(UNTITLED_MODIFIED), what="the title's unsaved mark")
        self.d.key(window, "ctrl+shift+c")
        self.assertEqual(poll(lambda: self.d.clipboard() == LETTER and LETTER,
                              what=f"the letter on the clipboard, not {self.d.clipboard()!r}"), LETTER)
        targets = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-target", "TARGETS"],
                                 env=self.d.env, capture_output=True, text=True, timeout=10).stdout.split()
        self.assertNotIn("text/html", targets)
        self.assertNotIn("text/uri-list", targets)

    def test_the_first_keys_go_to_the_first_gap(self):
        self.start()
        self.d.type(self.d.main, "Hello")
        self.d.key(self.d.main, "ctrl+shift+c")
        poll(lambda: (self.d.clipboard() or "").startswith("拝啓　師走の候、Hello\n"),
             what=f"初めの挨拶 typed without a click, not {self.d.clipboard()!r}")

    def test_undo_and_redo_keys_on_the_desktop(self):
        """Ctrl+Z takes back the last word typed, Ctrl+Y and Ctrl+Shift+Z do it again, under the
        desktop's own key bindings."""
        self.start()
        window = self.d.main
        self.d.key(window, "alt+n")
        self.d.type(window, "Suzuki Ichiro")
        signed = lambda name: (lambda: (self.d.key(window, "ctrl+shift+c") or True)
                               and (self.d.clipboard() or "").endswith("\n" + name))
        poll(signed("Suzuki Ichiro"), what="署名 typed")
        for redo in ("ctrl+y", "ctrl+shift+z"):
            with self.subTest(redo=redo):
                self.d.key(window, "ctrl+z")
                poll(signed("Suzuki"), what="the last word undone (the copy trims the blank)")
                self.d.key(window, redo)
                poll(signed("Suzuki Ichiro"), what="the word redone")

    def test_save_with_the_dialog_then_print_as_text(self):
        self.start()
        window = self.d.main
        self.fill_letter(window)
        path = os.path.join(self.d.tmp, "letter.json")
        self.d.key(window, "ctrl+s")
        dialog = poll(lambda: self.d.window(f"下書きを保存 — {APP}"), what="the save dialog")
        self.d.type(dialog, path)
        self.d.key(dialog, "Return")
        poll(lambda: self.d.window(f"letter.json — {APP}"), what="the draft's name in the title")
        r = self.d.run([PAD, "--text", path])
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, LETTER + "\n", ""))
        # Ctrl+S again writes to the same draft without asking.
        self.d.key(window, "alt+n", "End")
        self.d.type(window, "X")
        poll(lambda: self.d.window(f"letter.json* — {APP}"), what="the unsaved mark")
        self.d.key(window, "ctrl+s")
        poll(lambda: self.d.window(f"letter.json — {APP}"), what="saved again")
        self.assertIn("\nSuzukiX\n", self.d.run([PAD, "--text", path]).stdout)

    def test_ctrl_shift_s_saves_under_a_new_name(self):
        self.start()
        self.d.key(self.d.main, "ctrl+shift+s")
        dialog = poll(lambda: self.d.window(f"下書きを保存 — {APP}"), what="the save-as dialog")
        path = os.path.join(self.d.tmp, "renamed.json")
        self.d.type(dialog, path)
        self.d.key(dialog, "Return")
        poll(lambda: self.d.window(f"renamed.json — {APP}"), what="the new name in the title")
        self.assertEqual(json.loads(read(path))["opening"], "拝啓")

    def test_a_restart_remembers_the_size_the_name_and_the_draft(self):
        program = self.start()
        self.d.move_resize(self.d.main, 40, 30, 1000, 700)
        poll(lambda: self.d.geometry(self.d.main)[2:] == (1000, 700), what="the window resized")
        self.d.key(self.d.main, "alt+n")
        self.d.type(self.d.main, "Suzuki")
        path = os.path.join(self.d.tmp, "remembered.json")
        self.d.key(self.d.main, "ctrl+s")
        dialog = poll(lambda: self.d.window(f"下書きを保存 — {APP}"), what="the save dialog")
        self.d.type(dialog, path)
        self.d.key(dialog, "Return")
        poll(lambda: self.d.window(f"remembered.json — {APP}"), what="saved")
        self.d.key(self.d.main, "ctrl+q")
        self.assertEqual(program.wait(timeout=10), 0)
        poll(lambda: not self.d.clients(), what="the pad closed")

        self.start()
        poll(lambda: self.d.geometry(self.d.main)[2:] == (1000, 700),
             what=f"the size kept, not {self.d.geometry(self.d.main)}")
        self.d.key(self.d.main, "ctrl+shift+c")
        poll(lambda: (self.d.clipboard() or "").endswith("\nSuzuki"),
             what=f"the new letter signed as the last, not {self.d.clipboard()!r}")
        self.d.key(self.d.main, "alt+f", "r", "Return")
        poll(lambda: self.d.window(f"remembered.json — {APP}"), what="the recent draft opened")

    def test_a_long_paragraph_looks_the_same_shaped_or_not(self):
        """本文 holding one long plain paragraph is set without shaping; once a character that
        shaping would change has been in it, with shaping. The window shows the same pixels."""
        sentence = "拝啓、先日はお忙しいところ、貴重なお時間を割いていただき誠にありがとうございました。ABC１２３ｱｲｳ"
        body = (sentence * (4100 // len(sentence) + 1))[:4100]
        path = os.path.join(self.d.tmp, "long.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(dict(WHOLE_LETTER, body=body), f, ensure_ascii=False)
        self.start(title=f"long.json — {APP}", args=(path,))
        window = self.d.main
        sender = WHOLE_LETTER["sender"]

        def copied(there, gone):
            self.d.key(window, "ctrl+shift+c")
            poll(lambda: there in (self.d.clipboard() or "") and gone not in self.d.clipboard(),
                 what=f"{there[-8:]!r} in the letter and {gone[-8:]!r} not")

        def typed_and_taken_back(keys, text, before):
            self.d.key(window, *keys)
            if text.isascii():
                self.d.type(window, text)
            else:
                self.d.paste(window, text)
            copied(before + text, before + "\n")
            self.d.key(window, "BackSpace")
            copied(before + "\n", before + text)

        at_the_body_end = ("alt+b", "ctrl+End")
        at_the_sender_end = ("alt+n", "End")
        typed_and_taken_back(at_the_body_end, "x", body)  # plain: still set without shaping
        typed_and_taken_back(at_the_sender_end, "S", sender)  # the caret in 署名 both times
        unshaped = self.d.pixels(window)
        typed_and_taken_back(at_the_body_end, "é", body)  # not plain: shaping from here on
        typed_and_taken_back(at_the_sender_end, "S", sender)
        # Polled until the carets blink alike: the rest must be the same from the first.
        poll(lambda: self.d.pixels(window) == unshaped, timeout=15, interval=0.2,
             what="the same window with shaping")

    def test_print_opens_the_print_dialog(self):
        self.start()
        self.d.key(self.d.main, "ctrl+p")
        dialog = poll(lambda: self.d.window(f"印刷 — {APP}"), what="the print dialog")
        self.d.key(dialog, "Escape")
        poll(lambda: self.d.window(f"印刷 — {APP}") is None, what="the print dialog closed")
        self.assertIsNotNone(self.d.window(UNTITLED))  # nothing printed, nothing changed

    def test_text_without_a_display(self):
        env = {k: v for k, v in self.d.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        path = os.path.join(self.d.tmp, "plain.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write('{"format": "tsuzuripo-letter", "version": 1, "opening": "前略", '
                    '"season": "師走の候、", "closing": "草々", "date": "2019-05-01", "future": 1}')
        r = subprocess.run([PAD, "--text", path], env=env, capture_output=True, timeout=30)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout.decode("utf-8"), "前略\n草々\n\n令和1年5月1日\n")
        for content, what in ((b"{", "not JSON"), ('{"format": "x", "version": 1}'.encode(), "wrong format"),
                              (b'{"format": "tsuzuripo-letter", "version": 1, "body": 3}', "not a string"),
                              (b'{"format": "tsuzuripo-letter", "version": 2}', "a later version"),
                              (b'{"format": "tsuzuripo-letter", "version": 1, "date": "2026-02-29"}',
                               "a date that does not exist"),
                              (b'{"format": "tsuzuripo-letter", "version": 1, "body": "'
                               + b"a" * (1 << 20) + b'"}', "over 1 MiB"),
                              (b"\xff\xfe", "not UTF-8")):
            with self.subTest(what):
                with open(path, "wb") as f:
                    f.write(content)
                r = subprocess.run([PAD, "--text", path], env=env, capture_output=True, timeout=30)
                self.assertNotEqual(r.returncode, 0)
                self.assertEqual(r.stdout, b"")
                lines = r.stderr.decode("utf-8").splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(path, lines[0])
        r = subprocess.run([PAD, "--text", os.path.join(self.d.tmp, "none.json")], env=env,
                           capture_output=True, timeout=30)
        self.assertNotEqual(r.returncode, 0)
        self.assertEqual(len(r.stderr.splitlines()), 1)

    def test_pdf_of_a_whole_letter(self):
        env = {k: v for k, v in self.d.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        letter = os.path.join(self.d.tmp, "whole.json")
        pdf = os.path.join(self.d.tmp, "whole.pdf")
        # JIS B5 (182 × 257 mm) and A4, in points; the PDF gives them in whole points.
        for paper, size in (("B5", (515.9, 728.5)), ("A4", (595.3, 841.9))):
            with self.subTest(paper=paper):
                with open(letter, "w", encoding="utf-8") as f:
                    json.dump(dict(WHOLE_LETTER, paper=paper), f, ensure_ascii=False)
                r = subprocess.run([PAD, "--pdf", pdf, letter], env=env, capture_output=True, text=True,
                                   timeout=60)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                fonts = subprocess.run(["pdffonts", pdf], capture_output=True, text=True, timeout=30).stdout
                rows = [l.split() for l in fonts.splitlines()[2:]]
                self.assertTrue(rows, fonts)
                self.assertTrue(all("IPAMincho" in row[0] for row in rows), fonts)
                self.assertTrue(all(row[-5] == "yes" for row in rows), fonts)  # emb
                info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=30).stdout
                page = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
                self.assertAlmostEqual(float(page.group(1)), size[0], delta=1, msg=info)
                self.assertAlmostEqual(float(page.group(2)), size[1], delta=1, msg=info)
                text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, timeout=30).stdout
                self.assertIn("鈴", text)  # the font's ToUnicode map lets the text be found again
        # An output it cannot write: one line, a failure, and nothing left behind.
        before = read_bytes(pdf)
        for target in (os.path.join(self.d.tmp, "no", "such.pdf"), self.d.tmp):
            with self.subTest(target=target):
                r = subprocess.run([PAD, "--pdf", target, letter], env=env, capture_output=True, text=True,
                                   timeout=60)
                self.assertNotEqual(r.returncode, 0)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.d.tmp, "no")))
        self.assertEqual(read_bytes(pdf), before)
        with open(letter, "w", encoding="utf-8") as f:
            f.write("{")
        r = subprocess.run([PAD, "--pdf", pdf, letter], env=env, capture_output=True, text=True, timeout=60)
        self.assertNotEqual(r.returncode, 0)
        self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
        self.assertEqual(read_bytes(pdf), before)  # a bad letter overwrites nothing

    def test_pdf_keeps_the_rules_of_the_draft(self):
        """罫線 is the draft's: --pdf draws the rules only where the letter has them."""
        env = {k: v for k, v in self.d.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

        def ruled_pixels(pdf):
            # The rules are the only bluish grey on the sheet; the text is black on white.
            ppm = subprocess.run(["pdftoppm", "-r", "100", "-f", "1", "-l", "1", pdf],
                                 capture_output=True, check=True, timeout=60).stdout
            magic, size, depth, data = ppm.split(b"\n", 3)
            self.assertEqual((magic, depth), (b"P6", b"255"))
            return sum(1 for i in range(0, len(data) - 2, 3) if data[i + 2] - data[i] >= 15)

        for rules, expected in ((None, True), (True, True), (False, False)):
            with self.subTest(rules=rules):
                letter = os.path.join(self.d.tmp, "rules.json")
                pdf = os.path.join(self.d.tmp, "rules.pdf")
                draft = dict(WHOLE_LETTER) if rules is None else dict(WHOLE_LETTER, rules=rules)
                with open(letter, "w", encoding="utf-8") as f:
                    json.dump(draft, f, ensure_ascii=False)
                r = subprocess.run([PAD, "--pdf", pdf, letter], env=env, capture_output=True, text=True,
                                   timeout=60)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertEqual(ruled_pixels(pdf) > 1000, expected)

    def test_kill_while_typing_then_restore(self):
        program = self.start()
        window = self.d.main
        self.d.key(window, "alt+n")
        typed = "Kept through a crash"
        typist = subprocess.Popen(["xdotool", "type", "--delay", "120", typed], env=self.d.env)
        # The copy trails the typing by at most 2 s: wait for one that holds some of it.
        poll(lambda: any('"sender": "Kep' in read(p) for p in self.copies()),
             what="a recovery copy of the typing")
        mode = os.stat(self.copies()[0]).st_mode & 0o777
        self.assertEqual(mode, 0o600)
        self.assertEqual(os.stat(self.state).st_mode & 0o777, 0o700)
        program.send_signal(signal.SIGKILL)
        program.wait()
        typist.kill()
        typist.wait()
        # A typist killed between a key's press and release leaves it held for the next test.
        keys = {"space" if c == " " else c.lower() for c in typed}
        self.d.run(["xdotool", "keyup", "shift", *sorted(keys)], check=True)
        poll(lambda: not self.d.clients(), what="the killed pad's window gone")
        left = self.copies()
        self.assertEqual(len(left), 1)

        self.start(title=UNTITLED)
        sender = self.restore("Kep")
        self.assertTrue(typed.startswith(sender) and sender.startswith("Kep"), sender)
        # The old copy made way for this pad's own, and its lock went with it.
        poll(lambda: self.copies() and self.copies() != left, what="the pad's own copy")
        self.assertFalse(os.path.exists(left[0]))
        self.assertEqual(len(self.locks()), 1)

    def test_kill_with_the_folder_a_link(self):
        # A link where the folder should be: followed by no one, and the writer told.
        elsewhere = os.path.join(self.d.tmp, "elsewhere")
        os.makedirs(elsewhere, exist_ok=True)
        os.makedirs(os.path.dirname(self.state), exist_ok=True)
        os.symlink(elsewhere, self.state)
        program = self.start()
        self.answer_folder_warning()
        self.d.key(self.d.main, "alt+n")
        self.d.type(self.d.main, "Suzuki")
        poll(lambda: any('"sender": "Suzuki"' in read(p) for p in self.copies(self.fallback)),
             what="a copy in the runtime folder")
        left = self.copies(self.fallback)
        self.assertEqual(os.stat(left[0]).st_mode & 0o777, 0o600)
        self.assertEqual(os.stat(self.fallback).st_mode & 0o777, 0o700)
        self.kill_now(program)

        self.start()
        self.answer_folder_warning()
        self.assertEqual(self.restore("Suzuki"), "Suzuki")
        poll(lambda: self.copies(self.fallback) and self.copies(self.fallback) != left,
             what="the pad's own copy in the runtime folder")
        self.assertFalse(os.path.exists(left[0]))
        self.assertEqual(len(self.locks(self.fallback)), 1)
        self.assertEqual(os.listdir(elsewhere), [])

    def test_stale_lock_of_a_killed_pad_goes(self):
        # Killed with nothing unsaved: a lock and no copy, which the next start removes.
        self.kill_now(self.start())
        stale = self.locks()
        self.assertEqual((len(stale), self.copies()), (1, []))
        self.start()
        poll(lambda: len(self.locks()) == 1 and self.locks() != stale, what="only the new pad's lock")

    def test_closing_with_unsaved_changes_asks(self):
        program = self.start()
        window = self.d.main
        self.d.key(window, "alt+n")
        self.d.type(window, "Suzuki")
        poll(lambda: self.d.window(UNTITLED_MODIFIED), what="unsaved")
        poll(self.copies, what="a recovery copy")
        answer_on_closing(self.d, window, "Escape")  # キャンセル: the pad stays
        poll(lambda: self.d.window(UNSAVED_QUESTION) is None, what="the question gone")
        self.assertIsNotNone(self.d.window(UNTITLED_MODIFIED))
        answer_on_closing(self.d, window, "alt+d")  # 保存しない
        self.assertEqual(program.wait(10), 0)
        self.assertEqual(self.copies(), [])  # a clean close leaves no copy


if __name__ == "__main__":
    unittest.main()
