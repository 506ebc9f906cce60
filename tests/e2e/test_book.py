"""The address book from the command line, without a display: files shaped as other programs
write them (an address program's CSV in CP932, a phone's vCard 2.1 in Shift_JIS
quoted-printable, an iPhone's vCard 3.0) imported and listed in the book's order; a broken file
adds nothing; an export read back gives the same book; a kill -9 in the middle of an import
leaves the book whole; a book that is not the writer's own is refused and left as it was."""
import os
import signal
import sqlite3
import subprocess
import tempfile
import time
import unittest

PAD = os.environ.get("BINSEN_BIN", os.path.join(os.path.dirname(__file__), "../../build/bin/tsuzuripo-binsen"))


def qp(text):
    """Every byte of the text in Shift_JIS, as a phone's quoted-printable writes it."""
    return "".join("=%02X" % b for b in text.encode("cp932"))


# An address program's layout: 分類 first, a whole name, a 連名 and its 敬称.
ADDRESS_PROGRAM = ("分類,フリガナ,名前,連名1,敬称,連名敬称1,自宅郵便番号,自宅住所,会社郵便番号,会社住所,印刷する/しない\r\n"
                   "親戚,タカハシ イチロウ,髙橋 一郎,花子,様,様,100-0001,東京都千代田区千代田1-1〜ハイツ101,,,する\r\n"
                   "取引先,ヤマダ タロウ,山田 太郎,,様,,,,220-0012,神奈川県横浜市西区みなとみらい2-2-1,する\r\n"
                   "取引先,,,,,,,,,,\r\n"
                   "取引先,ツヅリ,㈱つづり商事,,御中,,,,530-0001,大阪府大阪市北区梅田1-1,する\r\n")
PHONE_21 = "\r\n".join([
    "BEGIN:VCARD", "VERSION:2.1",
    "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:%s;%s;;;" % (qp("髙田"), qp("花子")),
    "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:%s;%s;;;" % (qp("ﾀｶﾀﾞ"), qp("ﾊﾅｺ")),
    "ADR;HOME;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:;;%s;%s;%s;5300001;"
    % (qp("梅田1-2-3"), qp("大阪市北区"), qp("大阪府")),
    "END:VCARD", ""])
IPHONE_30 = "\r\n".join([
    "BEGIN:VCARD", "VERSION:3.0", "PRODID:-//Apple Inc.//iPhone OS 17.1//EN",
    "N:鈴木;一郎;;;", "FN:鈴木 一郎",
    "X-PHONETIC-LAST-NAME:すずき", "X-PHONETIC-FIRST-NAME:いちろう",
    "ORG:株式会社つづり;営業部",
    "item1.ADR;type=HOME;type=pref:;;港北区新横浜2-3-4\\nつづりビル5階;横浜市;神奈川県;222-0033;日本",
    "item1.X-ABADR:jp", "TEL;type=CELL;type=VOICE;type=pref:090-1234-5678",
    "END:VCARD", ""])


def read(path):
    with open(path, "rb") as f:
        return f.read()


class BookFolder(unittest.TestCase):
    """A folder of the test's own with a book in it, and the pad run on that book."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.book = os.path.join(self.tmp.name, "book.sqlite")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, data):
        path = os.path.join(self.tmp.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def pad(self, *args, book=None):
        return subprocess.run([PAD, "--book", book or self.book, *args], capture_output=True,
                              timeout=60, stdin=subprocess.DEVNULL)


class BookCommandsTest(BookFolder):
    def listed(self, *args, book=None):
        run = self.pad("--list", *args, book=book)
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        return [line.split("\t") for line in run.stdout.decode().splitlines()]

    def test_files_of_other_programs_are_listed_in_the_books_order(self):
        for name, data, added in [("住所録.csv", ADDRESS_PROGRAM.encode("cp932"), "3件を追加"),
                                  ("phone.vcf", PHONE_21.encode("ascii"), "1件を追加"),
                                  ("iphone.vcf", IPHONE_30.encode("utf-8"), "1件を追加")]:
            with self.subTest(name):
                run = self.pad("--import", self.write(name, data))
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                self.assertTrue(run.stdout.decode().startswith(added), run.stdout.decode())
        rows = self.listed()
        # 五十音 by よみ, half-width kana and katakana sorted as hiragana: すずき, たかだ, たかはし,
        # つづり, やまだ.
        self.assertEqual([r[1] for r in rows],
                         ["鈴木 一郎", "髙田 花子", "髙橋 一郎 様", "㈱つづり商事 御中", "山田 太郎 様"])
        takahashi = rows[2]
        self.assertEqual(takahashi[2], "100-0001")
        self.assertIn("〜ハイツ101", takahashi[3].replace("～", "〜"))  # CP932's wave dash kept
        self.assertEqual(takahashi[4], "親戚")
        self.assertEqual(rows[1][2], "5300001")
        self.assertIn("大阪府大阪市北区梅田1-2-3", rows[1][3])
        self.assertIn("神奈川県横浜市港北区新横浜2-3-4", rows[0][3])
        self.assertEqual([r[1] for r in self.listed("--group", "取引先")],
                         ["㈱つづり商事 御中", "山田 太郎 様"])

    def test_an_import_again_adds_no_one_twice(self):
        path = self.write("a.csv", ADDRESS_PROGRAM.encode("cp932"))
        self.assertEqual(self.pad("--import", path).returncode, 0)
        again = self.pad("--import", path)
        self.assertEqual(again.returncode, 0, again.stderr.decode())
        self.assertIn("すでにある3件", again.stdout.decode())
        self.assertEqual(len(self.listed()), 3)
        kept = self.pad("--import", path, "--duplicates", "keep")
        self.assertEqual(kept.returncode, 0, kept.stderr.decode())
        self.assertEqual(len(self.listed()), 6)

    def test_a_broken_file_adds_nothing(self):
        self.assertEqual(self.pad("--import", self.write("a.csv", ADDRESS_PROGRAM.encode("cp932"))).returncode, 0)
        before = self.listed()
        for name, data in [("unclosed.csv", ADDRESS_PROGRAM.encode("cp932") + b'x,"open,y\r\n'),
                           ("badbyte.csv", ADDRESS_PROGRAM.encode("cp932")[:-40] + b"\x81\x0a\r\n"),
                           ("noend.vcf", PHONE_21.replace("END:VCARD", "").encode("ascii"))]:
            with self.subTest(name):
                run = self.pad("--import", self.write(name, data))
                self.assertEqual(run.returncode, 1)
                lines = run.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(name, lines[0])
                self.assertEqual(self.listed(), before)

    def test_an_export_read_back_gives_the_same_book(self):
        for name, data in [("a.csv", ADDRESS_PROGRAM.encode("cp932")), ("b.vcf", IPHONE_30.encode())]:
            self.assertEqual(self.pad("--import", self.write(name, data)).returncode, 0)
        for exported, args in [("out.csv", ()), ("sjis.csv", ("--encoding", "cp932"))]:
            with self.subTest(exported):
                path = os.path.join(self.tmp.name, exported)
                run = self.pad("--export", path, *args)
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                other = os.path.join(self.tmp.name, exported + ".sqlite")
                self.assertEqual(self.pad("--import", path, book=other).returncode, 0)
                self.assertEqual(self.listed(book=other), self.listed())

    def test_a_character_shift_jis_lacks_refuses_the_export(self):
        self.write("a.csv", "氏名,フリガナ\n𠮷田 太郎,よしだ たろう\n".encode())
        self.assertEqual(self.pad("--import", os.path.join(self.tmp.name, "a.csv")).returncode, 0)
        path = os.path.join(self.tmp.name, "out.csv")
        run = self.pad("--export", path, "--encoding", "cp932")
        self.assertEqual(run.returncode, 1)
        self.assertIn("𠮷", run.stderr.decode())
        self.assertFalse(os.path.exists(path))

    def test_a_kill_in_the_middle_of_an_import_leaves_the_book_whole(self):
        rows = "".join(f"試験 {i},しけん {i},100-{i % 10000:04d},東京都千代田区{i}\n" for i in range(60000))
        path = self.write("big.csv", ("氏名,フリガナ,〒,住所1\n" + rows).encode())
        self.assertEqual(self.pad("--import", self.write("a.csv", ADDRESS_PROGRAM.encode("cp932"))).returncode, 0)
        for delay in (0.05, 0.2, 0.5):
            with self.subTest(delay=delay):
                run = subprocess.Popen([PAD, "--book", self.book, "--import", path],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(delay)  # a moment into the import; where exactly does not matter
                run.send_signal(signal.SIGKILL)
                run.wait()
                with sqlite3.connect(self.book) as db:
                    self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
                count = len(self.listed())
                self.assertIn(count, (3, 60003))
                if count == 60003:
                    break

    def test_a_book_that_is_not_the_writers_is_refused_and_left_alone(self):
        other = os.path.join(self.tmp.name, "other.sqlite")
        with sqlite3.connect(other) as db:
            db.execute("CREATE TABLE notes (text TEXT)")
        text = self.write("text.sqlite", b"not a database at all\n")
        for path in (other, text):
            with self.subTest(path=os.path.basename(path)):
                before = read(path)
                run = self.pad("--list", book=path)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(len(run.stderr.decode().splitlines()), 1)
                self.assertEqual(read(path), before)

    def test_lookup_without_postcode_data_finds_nothing(self):
        self.assertEqual(self.pad("--lookup", "1000001").returncode, 1)

    def test_the_books_commands_go_alone(self):
        for args in (("--list", "--import", "a.csv"), ("--group", "x"), ("--duplicates", "keep"),
                     ("--list", "--text", "a.json"), ("--export", "x.csv", "--encoding", "euc"),
                     ("--list", "--list")):
            with self.subTest(args=args):
                run = self.pad(*args)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(len(run.stderr.decode().splitlines()), 1)


if __name__ == "__main__":
    unittest.main()
