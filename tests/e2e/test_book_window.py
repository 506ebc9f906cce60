"""The pad's address book driven from outside: a CSV read in with --import, the book opened with
Ctrl+Shift+B, searched by what is typed and pasted, an entry chosen and a letter started to it by
the button's mnemonic, the letter read back from the clipboard and its envelope from the PDF; a
letter's addressee kept in the book from the menu; an entry added, named and taken back by keys
alone, read back with --list; a CSV whose headers the book does not know read in through
読み込み…, a column placed by keys in the mapping dialog; every control of the window named for a screen reader; and Japanese typed through ibus and Mozc into its search box and
its editor. Run under dbus-run-session, for the reader's bus."""
import json
import os
import shutil
import unittest

import pyatspi

from harness import LOCALE, OneDesktop, poll
from imedesktop import ImeDesktop, Traffic
from reader import ACCESSIBLE_ENV, application, descendants, reader_env, showing
from test_pad import APP, PAD, UNSAVED_QUESTION, UNTITLED, PadStarts
from test_pad_atspi import labels_of
from test_pad_envelope import PadEnvelopeTest, pdf_text

BOOK = f"住所録 — {APP}"

# The Japanese address programs' layout, as they write it: one row per entry.
CSV = ("姓,名,姓かな,名かな,敬称,自宅〒,自宅住所1,自宅住所2,自宅住所3,会社名,分類\r\n"
       "山田,太郎,やまだ,たろう,様,100-0005,東京都千代田区丸の内1-2,,丸の内ビル3階,,友人\r\n"
       "佐藤,花子,さとう,はなこ,先生,220-0011,神奈川県横浜市西区高島2-1,,,,恩師\r\n"
       "鈴木,一郎,すずき,いちろう,様,060-0001,北海道札幌市中央区北1条西2,,,Acme商事,仕事\r\n")

# --list: よみ, the name with 敬称, postcode, address, groups.
LISTED = ["さとう はなこ\t佐藤 花子 先生\t220-0011\t神奈川県横浜市西区高島2-1\t恩師",
          "すずき いちろう\t鈴木 一郎 様\t060-0001\t北海道札幌市中央区北1条西2\t仕事",
          "やまだ たろう\t山田 太郎 様\t100-0005\t東京都千代田区丸の内1-2 丸の内ビル3階\t友人"]

# Every kind of control a writer reaches in the window.
CONTROL_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX,
                 pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE,
                 pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LIST}


class FreshBookDesktop(PadStarts, OneDesktop):
    """A desktop whose pads keep their state, settings and book in the test's folders, emptied
    before each test."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.d.env.update(TZ="Asia/Tokyo",
                         XDG_STATE_HOME=os.path.join(cls.d.tmp, "state"),
                         XDG_CONFIG_HOME=os.path.join(cls.d.tmp, "config"),
                         XDG_DATA_HOME=os.path.join(cls.d.tmp, "data"))

    def setUp(self):
        for folder in ("state", "config", "data"):
            shutil.rmtree(os.path.join(self.d.tmp, folder), ignore_errors=True)

    def listed(self):
        """The book as --list prints it, read beside a pad that has it open."""
        r = self.d.run([PAD, "--list"], timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.splitlines()

    def open_book(self):
        self.d.key(self.d.main, "ctrl+shift+b")
        return poll(lambda: self.d.window(BOOK), what="the book's window")


class BookWindowTest(FreshBookDesktop):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.csv = os.path.join(cls.d.tmp, "宛先.csv")
        with open(cls.csv, "w", encoding="utf-8", newline="") as f:
            f.write(CSV)

    def setUp(self):
        super().setUp()
        r = self.d.run([PAD, "--import", self.csv], timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.listed(), LISTED)

    def letter(self):
        self.d.key(self.d.main, "ctrl+shift+c")
        return self.d.clipboard() or ""

    def test_search_choose_and_write_a_letter(self):
        # (what is typed in the search box, typed or pasted; the entry it finds: the letter's
        #  last line, and the envelope's front as the vertical face sets it)
        rows = [
            ("pasted Japanese", "横浜", "佐藤　花子先生", "2200011神奈川県横浜市西区高島二‐一佐藤花子先生"),
            ("typed ASCII", "acme", "鈴木　一郎様", "0600001北海道札幌市中央区北一条西二鈴木一郎様"),
            ("a reading", "やまだ", "山田　太郎様", "1000005東京都千代田区丸の内一‐二丸の内ビル三階山田太郎様"),
        ]
        self.start()
        pad = self.d.main
        book = self.open_book()
        for i, (what, search, last_line, front) in enumerate(rows):
            with self.subTest(what):
                self.d.key(book, "alt+s", "ctrl+a", "BackSpace")
                if search.isascii():
                    self.d.type(book, search)
                else:
                    self.d.paste(book, search)
                # To the list, whose first row is then chosen, and the letter started from it.
                self.d.key(book, "Tab", "Tab", "Home", "alt+e")
                if i:  # the letter before, never saved, is not dropped unasked
                    question = poll(lambda: self.d.window(UNSAVED_QUESTION), what="the question")
                    self.d.key(question, "alt+d")  # 保存しない
                poll(lambda: self.d.active() == pad, what="the pad brought forward")
                text = poll(lambda: (lambda t: t.endswith("\n" + last_line) and t)(self.letter()),
                            what=f"a letter to {last_line}, not {self.d.clipboard()!r}")
                self.assertNotIn("Hello", text)
                pdf = os.path.join(self.d.tmp, f"envelope-{len(search)}-{search.isascii()}.pdf")
                self.save_envelope_pdf(pdf)
                self.assertTrue(pdf_text(pdf).startswith(front), pdf_text(pdf))

    def save_envelope_pdf(self, path):
        PadEnvelopeTest.save_envelope_pdf(self, self.d.main, path)

    def test_add_name_delete_and_undo_by_keys(self):
        self.start()
        book = self.open_book()
        self.d.key(book, "alt+n")  # 追加: an empty entry, its 姓 focused
        poll(lambda: len(self.listed()) == 4, what="the added entry in the book")
        self.d.type(book, "Kato")
        self.d.key(book, "alt+g")
        self.d.type(book, "Jiro")
        self.d.key(book, "alt+y")
        self.d.type(book, "kato")
        self.d.key(book, "alt+a")  # 変更を保存
        named = "kato\tKato Jiro 様\t\t\t"
        poll(lambda: named in self.listed(), what=f"the entry named, not {self.listed()}")
        self.assertEqual(len(self.listed()), 4)
        self.d.key(book, "alt+z")  # the name taken back
        poll(lambda: named not in self.listed() and len(self.listed()) == 4,
             what=f"the name undone, not {self.listed()}")
        self.d.key(book, "alt+z")  # and the entry
        poll(lambda: self.listed() == LISTED, what=f"the add undone, not {self.listed()}")
        # Delete on the list's first row, 佐藤, and back with 元に戻す.
        self.d.key(book, "alt+s", "Tab", "Tab", "Home", "Delete")
        poll(lambda: self.listed() == LISTED[1:], what=f"佐藤 deleted, not {self.listed()}")
        self.d.key(book, "alt+z")
        poll(lambda: self.listed() == LISTED, what=f"the delete undone, not {self.listed()}")

    def test_unknown_headers_are_placed_by_keys(self):
        csv = os.path.join(self.d.tmp, "unknown-headers.csv")
        with open(csv, "w", encoding="utf-8", newline="") as f:
            f.write("お名前,〒,住まい,血液型\r\n田中 次郎,150-0001,東京都渋谷区神宮前1-1,A\r\n")
        self.start()
        book = self.open_book()
        self.d.key(book, "alt+i")  # 読み込み…
        dialog = poll(lambda: self.d.window(f"住所録に読み込む — {APP}"), what="the file dialog")
        self.d.type(dialog, csv)
        self.d.key(dialog, "Return")
        mapping = poll(lambda: self.d.window(f"列の割り当て — {APP}"), what="the mapping dialog")
        # お名前, focused first: 姓, 名, 姓かな, 名かな, then 氏名. 住まい, two on: past 氏名かな,
        # 敬称, the twelve 連名 fields and 自宅〒, 自宅住所1. 血液型 stays out.
        self.d.key(mapping, "Home", *["Down"] * 4, "Tab", "Tab", "Home", *["Down"] * 20)
        self.d.key(mapping, "Return")
        line = "\t田中 次郎\t150-0001\t東京都渋谷区神宮前1-1\t"
        poll(lambda: line in self.listed(), what=f"the entry imported, not {self.listed()}")
        self.assertEqual(sorted(self.listed()), sorted(LISTED + [line]))
        told = poll(lambda: next((w for w in self.d.windows_named(BOOK) if w != book), None),
                    what="the import's message")
        self.d.key(told, "Return")
        poll(lambda: self.d.windows_named(BOOK) == [book], what="the message answered")

    def test_edits_typed_then_undone_are_kept_first(self):
        """元に戻す with an edit not yet kept takes back that edit, not the change before it."""
        self.start()
        book = self.open_book()
        self.d.key(book, "alt+s")
        self.d.type(book, "acme")
        self.d.key(book, "Tab", "Tab", "Home", "alt+t")  # 役職, of 鈴木
        self.d.type(book, "Bucho")
        self.d.key(book, "alt+z")
        poll(lambda: self.listed() == LISTED, what="the book as before")
        self.d.key(book, "alt+e")
        poll(lambda: self.d.active() == self.d.main, what="the pad brought forward")
        poll(lambda: self.letter().endswith("\n鈴木　一郎様"), what="the letter to 鈴木")
        self.assertNotIn("Bucho", self.letter())
        exported = os.path.join(self.d.tmp, "exported.csv")
        r = self.d.run([PAD, "--export", exported], timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(exported, encoding="utf-8-sig") as f:
            self.assertNotIn("Bucho", f.read())  # nor kept by the letter's button

    def test_the_letters_addressee_is_kept_in_the_book(self):
        self.start()
        self.d.key(self.d.main, "alt+a")  # 宛名
        self.d.type(self.d.main, "Tanaka Hanako")
        self.d.key(self.d.main, "alt+s", "Down")  # 敬称: 様
        poll(lambda: self.letter().endswith("\nTanaka Hanako様"), what="宛名 typed")
        self.d.key(self.d.main, "alt+f", "g")  # 宛先を住所録に登録(&G)
        poll(lambda: "\tTanaka Hanako 様\t\t\t" in self.listed(),
             what=f"the addressee in the book, not {self.listed()}")
        self.assertEqual(len(self.listed()), 4)

    def test_every_control_is_named_for_a_reader(self):
        program = self.d.start(program=PAD, title=UNTITLED, env=reader_env())
        self.addCleanup(self.kill, program)
        self.open_book()
        app = application(program.pid)
        frame = poll(lambda: next((f for f in app if f is not None and showing(f) and f.name in ("住所録", BOOK)),
                                  None), what="the book's window on the reader's bus")
        controls = [n for n in descendants(frame) if n.getRole() in CONTROL_ROLES and showing(n)]
        unnamed = [(n.getRoleName(), n.parent.name if n.parent else "") for n in controls if not n.name]
        self.assertEqual(unnamed, [])
        names = {n.name: n.getRole() for n in controls}
        for name, role in (("検索", pyatspi.ROLE_TEXT), ("宛先の一覧", pyatspi.ROLE_TABLE),
                           ("姓", pyatspi.ROLE_TEXT), ("敬称", pyatspi.ROLE_TEXT),
                           ("この宛先で手紙を書く", pyatspi.ROLE_PUSH_BUTTON),
                           ("追加", pyatspi.ROLE_PUSH_BUTTON), ("元に戻す", pyatspi.ROLE_PUSH_BUTTON),
                           ("印刷する", pyatspi.ROLE_CHECK_BOX), ("目上", pyatspi.ROLE_CHECK_BOX),
                           ("メモ", pyatspi.ROLE_TEXT)):
            with self.subTest(control=name):
                self.assertEqual(names.get(name), role, names)
        # Qt names a choice by the item it shows; a reader speaks its label from the relation.
        choices = {label: n.name for n in controls if n.getRole() == pyatspi.ROLE_COMBO_BOX
                   for label in labels_of(n)}
        self.assertEqual(choices, {"分類": "すべて", "封筒の宛先": "自宅"})


class BookImeTest(unittest.TestCase):
    """The search box and the editor take Japanese from ibus and Mozc, each word once, and a
    Return that commits a word does nothing else."""

    @classmethod
    def setUpClass(cls):
        cls.d = ImeDesktop(locale=LOCALE, extra_env=ACCESSIBLE_ENV)
        cls.addClassCleanup(cls.d.stop)
        cls.traffic = Traffic(cls.d)
        cls.pad_program = cls.d.reachable(os.path.abspath(PAD))
        here = os.path.dirname(os.path.abspath(__file__))
        cls.fields_helper = os.path.join(cls.d.reachable(here), "ime_fields.py")
        csv = os.path.join(cls.d.home, "宛先.csv")
        with open(csv, "w", encoding="utf-8", newline="") as f:
            f.write(CSV)
        os.chown(csv, cls.d.uid, cls.d.gid)
        r = cls.d.run([cls.pad_program, "--import", csv], timeout=30)
        if r.returncode != 0:
            raise RuntimeError(r.stderr)

    def setUp(self):
        self.pad = self.d.popen([self.pad_program])
        self.addCleanup(lambda: (self.pad.kill(), self.pad.wait()))
        window = poll(lambda: self.d.run(["xdotool", "search", "--onlyvisible", "--pid",
                                          str(self.pad.pid)]).stdout.split(), timeout=30,
                      what="the pad's window")[0]
        poll(lambda: self.field("署名"), timeout=30, what="the pad on the accessibility bus")
        self.d.run(["xdotool", "windowactivate", "--sync", window], check=True)
        self.key("ctrl+shift+b")
        poll(lambda: self.field("検索"), what="the book's window on the accessibility bus")

    def fields(self):
        r = self.d.run(["/usr/bin/python3", self.fields_helper, str(self.pad.pid)], timeout=30)
        return json.loads(r.stdout) if r.returncode == 0 and r.stdout.strip() else []

    def field(self, label):
        return next((n for n in self.fields() if label in n["labels"] or n["name"] == label), None)

    def text(self, label):
        node = self.field(label)
        return node["text"] if node else None

    def key(self, *keys):
        self.d.run(["xdotool", "key", "--delay", "40", *keys], check=True)

    def focus(self, label, mnemonic):
        self.key(mnemonic)
        poll(lambda: (self.field(label) or {}).get("focused"), what=f"{label} focused")

    def type_word(self, romaji, kana, convert):
        """Romaji to Mozc's kana, converted with Space when asked, committed with Return."""
        self.d.run(["xdotool", "type", "--delay", "40", romaji], check=True)
        poll(lambda: self.traffic.preedit() == kana, what=f"preedit {kana}")
        word = kana
        if convert:
            self.key("space")
            word = poll(lambda: (lambda p: p if p and p != kana else None)(self.traffic.preedit()),
                        what=f"{kana} converted")
        self.key("Return")
        poll(lambda: self.traffic.preedit() == "", what=f"{word} committed")
        return word

    def listed(self):
        r = self.d.run([self.pad_program, "--list"], timeout=30)
        return r.stdout.splitlines()

    def test_search_then_edit_in_japanese(self):
        self.focus("検索", "alt+s")
        self.assertEqual(self.type_word("yama", "やま", False), "やま")
        poll(lambda: self.text("検索") == "やま", what="やま in the search box")
        # The one entry found is chosen from the list, and its 姓のよみ typed anew.
        self.key("Tab", "Tab", "Home")
        poll(lambda: self.text("姓") == "山田", what="山田 in the editor")
        self.focus("姓のよみ", "alt+y")
        self.key("ctrl+a", "BackSpace")
        poll(lambda: self.text("姓のよみ") == "", what="姓のよみ cleared")
        self.assertEqual(self.type_word("yamata", "やまた", False), "やまた")
        poll(lambda: self.text("姓のよみ") == "やまた", what="やまた committed once")
        self.focus("メモ", "alt+m")
        word = self.type_word("tegami", "てがみ", True)
        poll(lambda: self.text("メモ") == word, what=f"{word} committed once into メモ")
        self.assertEqual(self.text("検索"), "やま")  # the Returns went nowhere else
        self.key("alt+a")  # 変更を保存
        poll(lambda: any(l.startswith("やまた たろう\t山田 太郎 様") for l in self.listed()),
             what=f"the edit kept, not {self.listed()}")


if __name__ == "__main__":
    unittest.main()
