"""The address filled in from its postcode, driven from outside: the post's file loaded with
--postcodes, a code typed with xdotool into the pad's envelope field and the book's editor, the
filled line read through AT-SPI as a screen reader reads it, a choice of towns taken from the
keyboard or left with Escape, and the fill taken back with one undo. Run under
dbus-run-session, for the reader's bus."""
import os
import unittest

import pyatspi

from harness import poll
from ime_fields import text_of
from reader import application, descendants, reader_env, showing
from test_book_window import FreshBookDesktop
from test_pad import PAD, UNTITLED
from test_pad_atspi import labels_of

# utf_ken_all.csv as the post writes it: one town, and a code that two towns share.
KEN_ALL = ('13101,"100  ","1000001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","千代田",0,0,0,0,0,0\r\n'
           '01409,"04824","0482402","ﾎｯｶｲﾄﾞｳ","ﾖｲﾁｸﾞﾝﾆｷﾁｮｳ","ｵｵｴ","北海道","余市郡仁木町","大江",0,0,1,1,0,0\r\n'
           '01409,"04824","0482402","ﾎｯｶｲﾄﾞｳ","ﾖｲﾁｸﾞﾝﾆｷﾁｮｳ","ｼｶﾘﾍﾞﾂ","北海道","余市郡仁木町","然別",0,0,0,1,0,0\r\n')


class PostcodeFillTest(FreshBookDesktop):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.ken_all = os.path.join(cls.d.tmp, "utf_ken_all.csv")
        with open(cls.ken_all, "w", encoding="utf-8", newline="") as f:
            f.write(KEN_ALL)

    def setUp(self):
        super().setUp()
        r = self.d.run([PAD, "--postcodes", self.ken_all], timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.program = self.d.start(program=PAD, title=UNTITLED, env=reader_env())
        self.addCleanup(self.kill, self.program)
        self.app = application(self.program.pid)

    def text(self, label):
        """The text of the field a reader announces as `label`, in any shown window."""
        for frame in self.app:
            if frame is None or not showing(frame):
                continue
            for node in descendants(frame):
                if node.getRole() == pyatspi.ROLE_TEXT and showing(node) and (
                        label in labels_of(node) or node.name == label):
                    return text_of(node)
        return None

    def test_a_code_typed_in_the_pad_fills_the_address(self):
        pad = self.d.main
        self.d.key(pad, "alt+z")  # 宛先の郵便番号
        self.d.type(pad, "100-0001")
        poll(lambda: self.text("宛先の住所") == "東京都千代田区千代田",
             what=f"the address filled, not {self.text('宛先の住所')!r}")
        self.d.key(pad, "ctrl+z")  # the fill alone
        poll(lambda: self.text("宛先の住所") == "", what="the fill undone")
        self.assertEqual(self.text("宛先の郵便番号"), "100-0001")

    def test_the_books_editor_offers_the_towns_of_a_code(self):
        book = self.open_book()
        self.d.key(book, "alt+n")  # 追加
        poll(lambda: self.text("姓") == "", what="a new entry")
        self.d.key(book, "alt+h")  # 自宅の郵便番号
        self.d.type(book, "0482402")
        self.d.key(book, "Down", "Down", "Return")  # the second town
        poll(lambda: self.text("自宅の住所") == "北海道余市郡仁木町然別",
             what=f"the town chosen, not {self.text('自宅の住所')!r}")
        self.d.key(book, "alt+w")  # 勤務先の郵便番号
        self.d.type(book, "0482402")
        self.d.key(book, "Escape")  # no town: the line stays as it was
        self.d.key(book, "alt+a")  # 変更を保存
        poll(lambda: any("\t048-2402\t北海道余市郡仁木町然別" in line or
                         "\t0482402\t北海道余市郡仁木町然別" in line for line in self.listed()),
             what=f"the entry kept, not {self.listed()}")
        self.assertEqual(self.text("勤務先の住所"), "")


if __name__ == "__main__":
    unittest.main()
