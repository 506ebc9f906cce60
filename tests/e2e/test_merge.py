"""差し込み from the command line, without a display: a book of 50 imported from a CSV, its
年賀状 written as one PDF and read back page by page with poppler (one card per recipient, in
the book's order, each with its own name, those in mourning that year left out because the
letter is a 年賀状), the merged letters with each name in the text, and a job refused whole."""
import json
import os
import re
import subprocess
import unittest

from test_book import BookFolder

FAMILIES = [("青木", "あおき"), ("井上", "いのうえ"), ("上田", "うえだ"), ("江藤", "えとう"), ("小野", "おの"),
            ("加藤", "かとう"), ("木村", "きむら"), ("工藤", "くどう"), ("小林", "こばやし"), ("佐藤", "さとう")]
GIVENS = [("一郎", "いちろう"), ("二郎", "じろう"), ("三郎", "さぶろう"), ("四郎", "しろう"), ("五郎", "ごろう")]
LETTER = {
    "format": "tsuzuripo-letter", "version": 1, "opening": "拝啓", "closing": "敬具",
    "body": "{宛名}様には、お変わりなくお過ごしのことと存じます。", "date": "2027-01-01",
    "sender": "鈴木一郎", "sender_postcode": "060-0001", "sender_address": "札幌市中央区北1条西2丁目3-4",
    "envelope": "hagaki", "kind": "new-year",
}

WITHOUT_KIND = {k: v for k, v in LETTER.items() if k != "kind"}  # a 手紙's draft has none


def people():
    """50 rows: every third with a 連名, every seventh in mourning in 2027, every eleventh in 2026."""
    rows = []
    for i in range(50):
        (family, family_reading), (given, given_reading) = FAMILIES[i % 10], GIVENS[i // 10]
        rows.append({"family": family, "given": given, "reading": (family_reading, given_reading),
                     "joint": "花子" if i % 3 == 0 else "",
                     "history": "2027 喪中" if i % 7 == 0 else "2026 喪中" if i % 11 == 0 else "",
                     "postcode": "%03d-%04d" % (100 + i, i)})
    return rows


def csv(rows):
    lines = ["姓,名,姓かな,名かな,敬称,連名,連名敬称,自宅〒,自宅住所1,分類,印刷,履歴"]
    for r in rows:
        lines.append(",".join([r["family"], r["given"], r["reading"][0], r["reading"][1], "様", r["joint"],
                               "様" if r["joint"] else "", r["postcode"], "東京都千代田区千代田1-%d" % (len(lines)),
                               "年賀", "する", r["history"]]))
    return ("\r\n".join(lines) + "\r\n").encode()


def page_texts(pdf, size_mm=(100, 148)):
    """Each page's text as pdftotext -raw reads it, blanks taken out; every page of the size."""
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=60, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    sizes = subprocess.run(["pdfinfo", "-f", "1", "-l", str(pages), pdf], capture_output=True, text=True,
                           timeout=60, check=True).stdout
    for width, height in re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", sizes, re.M):
        assert (round(float(width) * 25.4 / 72), round(float(height) * 25.4 / 72)) == size_mm, (width, height)
    texts = []
    for page in range(1, pages + 1):
        text = subprocess.run(["pdftotext", "-raw", "-f", str(page), "-l", str(page), pdf, "-"],
                              capture_output=True, text=True, timeout=60, check=True).stdout
        texts.append(re.sub(r"\s", "", text))
    return texts


class MergeCommandsTest(BookFolder):
    def setUp(self):
        super().setUp()
        self.rows = people()
        self.write("book.csv", csv(self.rows))
        self.assertEqual(self.pad("--import", os.path.join(self.tmp.name, "book.csv")).returncode, 0)
        self.letter = self.write("letter.json", json.dumps(LETTER, ensure_ascii=False).encode())

    def letter_of(self, name, **changes):
        return self.write(name, json.dumps(dict(LETTER, **changes), ensure_ascii=False).encode())

    def book_order(self):
        """The names as the book lists them: its order is the one to follow."""
        listed = self.pad("--list").stdout.decode().splitlines()
        by_name = {r["family"] + " " + r["given"]: r for r in self.rows}
        order = []
        for line in listed:
            name = line.split("\t")[1]
            order.append(by_name[re.sub(r"様$", "", name).strip()])
        self.assertEqual(len(order), 50)
        return order

    def test_a_new_year_card_for_each_recipient_in_the_books_order(self):
        out = os.path.join(self.tmp.name, "年賀状.pdf")
        run = self.pad("--envelopes", out, "--group", "年賀", self.letter)
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        expected = [r for r in self.book_order() if r["history"] != "2027 喪中"]
        mourning = [r for r in self.book_order() if r["history"] == "2027 喪中"]
        self.assertEqual(len(mourning), 8)
        # Each one left out is said, so that the writer can put them back.
        self.assertEqual(run.stderr.decode().splitlines(),
                         ["tsuzuripo-binsen: %s %s: 喪中なので年賀状から除きました" % (r["family"], r["given"])
                          for r in mourning])
        texts = page_texts(out)
        self.assertEqual(len(texts), len(expected))
        for text, row in zip(texts, expected):
            with self.subTest(name=row["family"] + row["given"]):
                self.assertIn(row["family"] + row["given"] + "様", text)
                for other in self.rows:
                    if other is not row:
                        self.assertNotIn(other["family"] + other["given"], text)

    def test_another_kind_leaves_no_one_out_for_mourning(self):
        for name, letter in (("寒中見舞い", dict(LETTER, kind="mid-winter")), ("手紙", WITHOUT_KIND)):
            with self.subTest(kind=name):
                path = self.write(name + ".json", json.dumps(letter, ensure_ascii=False).encode())
                out = os.path.join(self.tmp.name, name + ".pdf")
                run = self.pad("--envelopes", out, "--frames", path)
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                self.assertEqual(run.stderr, b"")
                self.assertEqual(len(page_texts(out)), 50)

    def test_each_letter_has_its_recipients_name_in_the_text(self):
        out = os.path.join(self.tmp.name, "letters.pdf")
        run = self.pad("--letters", out, self.letter)
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        expected = [r for r in self.book_order() if r["history"] != "2027 喪中"]
        texts = page_texts(out, (182, 257))  # B5, the letter's paper
        self.assertEqual(len(texts), len(expected))
        for text, row in zip(texts, expected):
            name = row["family"] + row["given"]
            self.assertIn(name + "様には、お変わりなく", text)
            self.assertNotIn("{宛名}", text)

    def test_one_entry_that_cannot_be_printed_writes_nothing(self):
        self.write("more.csv", "姓,名,姓かな,名かな,自宅住所1,分類\r\n和田,六郎,わだ,ろくろう,東京都,年賀\r\n"
                               "渡辺,七郎\ue000,わたなべ,しちろう,東京都,年賀\r\n".encode())
        self.assertEqual(self.pad("--import", os.path.join(self.tmp.name, "more.csv")).returncode, 0)
        out = self.write("old.pdf", b"%PDF-1.4\n% kept\n")
        # A 手紙, so that no one is left out for mourning.
        letter = self.write("plain.json", json.dumps(WITHOUT_KIND, ensure_ascii=False).encode())
        run = self.pad("--envelopes", out, "--group", "年賀", letter)
        self.assertEqual(run.returncode, 1)
        lines = run.stderr.decode().splitlines()
        self.assertEqual(len(lines), 3, lines)
        self.assertTrue(lines[0].startswith("tsuzuripo-binsen: 和田 六郎: "), lines)
        self.assertTrue(lines[1].startswith("tsuzuripo-binsen: 渡辺 七郎\ue000: "), lines)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"%PDF-1.4\n% kept\n")
        self.assertEqual(sorted(os.listdir(self.tmp.name)),
                         sorted(["book.csv", "book.sqlite", "letter.json", "more.csv", "old.pdf", "plain.json"]))

    def test_a_short_greeting_to_an_entry_marked_superior_writes_nothing(self):
        self.write("more.csv", "姓,名,姓かな,名かな,自宅〒,自宅住所1,分類,目上\r\n"
                               "和田,六郎,わだ,ろくろう,100-0001,東京都,年賀,○\r\n".encode())
        self.assertEqual(self.pad("--import", os.path.join(self.tmp.name, "more.csv")).returncode, 0)
        out = os.path.join(self.tmp.name, "賀正.pdf")
        letter = self.letter_of("short.json", season="賀正")
        run = self.pad("--envelopes", out, "--group", "年賀", letter)
        self.assertEqual(run.returncode, 1)
        lines = [l for l in run.stderr.decode().splitlines() if "喪中" not in l]
        self.assertEqual(lines[0], "tsuzuripo-binsen: 和田 六郎: 目上の宛先です。「賀正」：一、二文字の賀詞は"
                                   "目上の方には使いません。「謹賀新年」と書きます。")
        self.assertEqual(len(lines), 2, lines)  # and the job's own line
        self.assertFalse(os.path.exists(out))
        # A 賀詞 for anyone goes to them too.
        run = self.pad("--envelopes", out, "--group", "年賀", self.letter_of("ok.json", season="謹賀新年"))
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        self.assertEqual(len(page_texts(out)), 51 - 8)

    def test_an_empty_selection_gives_status_1(self):
        out = os.path.join(self.tmp.name, "none.pdf")
        for args in (("--envelopes", out, "--group", "取引先", self.letter),
                     ("--letters", out, "--group", "取引先", self.letter)):
            with self.subTest(args=args):
                run = self.pad(*args)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(len(run.stderr.decode().splitlines()), 1)
                self.assertFalse(os.path.exists(out))

    def test_misuse_is_one_line_and_status_2(self):
        out = os.path.join(self.tmp.name, "x.pdf")
        for args in (("--envelopes", out), ("--envelopes", out, "--letters", out, self.letter),
                     ("--letters", out, "--frames", self.letter), ("--new-year", self.letter),
                     ("--envelopes", out, "--new-year", self.letter),
                     ("--envelopes", out, "--pdf", out, self.letter),
                     ("--envelopes", out, "--list", self.letter),
                     ("--envelopes", out, self.letter, self.letter)):
            with self.subTest(args=args):
                run = self.pad(*args)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(len(run.stderr.decode().splitlines()), 1)
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
