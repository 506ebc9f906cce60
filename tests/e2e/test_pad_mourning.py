"""A 喪中はがき in the pad driven from outside: the kind chosen with keys, who died, the month and
the age typed with xdotool into the fields the card shows, and the PDF saved from the menu read
back with poppler: the notice in kanji numerals where the card's text opens, dated by the month."""
import os
import unittest

import test_pad_envelope
from harness import poll
from test_pad import APP
from test_pad_envelope import pdf_text

# Reached from 起語 backwards: 享年, 亡くなった月, 故人の名, 続柄 have no mnemonic.
FIELDS = (("mourning_relation", "祖母", 4), ("mourning_name", "花子", 3),
          ("mourning_month", "10", 2), ("mourning_age", "92", 1))
NOTICE = ("喪中につき年末年始のご挨拶を謹んでご遠慮申し上げます"
          "本年十月に祖母花子が九十二歳にて永眠いたしました")


class PadMourningTest(test_pad_envelope.PadWithRecoveryCopy):
    def test_typed_notice_to_the_pdf(self):
        self.start()
        window = self.d.main
        self.d.key(window, "alt+q", "Down", "Down")  # 手紙, 年賀状, 喪中はがき
        poll(lambda: self.copy_holds('"kind": "mourning"'), what="喪中はがき chosen")
        for key, text, back in FIELDS:
            self.type_field(window, ("alt+k",) + ("shift+Tab",) * back, [text], f'"{key}": "{text}"')
        pdf = os.path.join(self.d.tmp, "mourning.pdf")
        self.d.key(window, "alt+f", "d")  # PDFに保存(&D)…
        title = f"PDFに保存 — {APP}"
        dialog = poll(lambda: self.d.window(title), what="the PDF dialog")
        self.d.type(dialog, pdf)
        self.d.key(dialog, "Return")
        poll(lambda: self.d.window(title) is None, what="the dialog closed")
        poll(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, what=f"{pdf} written")
        text = pdf_text(pdf)
        self.assertIn(NOTICE, text)
        # A card is dated by its year and month: the pad's clock says 2026-12-20.
        self.assertIn("令和八年十二月", text)
        self.assertNotIn("二十日", text)
        self.assertLess(text.index(NOTICE), text.index("令和八年十二月"))
        self.assertNotIn("拝啓", text)


if __name__ == "__main__":
    unittest.main()
