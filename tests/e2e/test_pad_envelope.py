"""The pad's envelope driven from outside: the postal codes and addresses typed with xdotool into
their fields, the 封筒 tab shown, the envelope's PDF saved from the menu through the file dialog
for each kind and read back with poppler (the text in reading order, the page in millimetres),
and 封筒を印刷 opening its print dialog."""
import glob
import os
import re
import shutil
import subprocess
import unittest

from harness import OneDesktop, poll
from test_pad import APP, UNTITLED, PadStarts, read
MM = 25.4 / 72

# In the order 封筒の種類 offers them: the draft's value, and the size in mm.
KINDS = (("chou3", (120, 235), True), ("chou4", (90, 205), True), ("hagaki", (100, 148), False))

# The address as typed (the second line after a Return), and as the vertical face sets it.
ADDRESSEE_POSTCODE = "100-0005"
ADDRESSEE_ADDRESS = ("東京都千代田区丸の内1-2", "丸の内ビル3階")
SENDER_POSTCODE = "060-0001"
SENDER_ADDRESS = "札幌市中央区北1条西2"
FRONT = "1000005東京都千代田区丸の内一‐二丸の内ビル三階山田太郎様"
SENDER = "札幌市中央区北一条西二鈴木一郎"
DATE = "令和八年十二月二十日"


def pdf_text(pdf):
    return re.sub(r"\s", "", subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True, text=True,
                                            timeout=30, check=True).stdout)


def page_sizes(pdf):
    """Each page's size in mm."""
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "9", pdf], capture_output=True, text=True, timeout=30,
                          check=True).stdout
    return [(float(w) * MM, float(h) * MM) for w, h in re.findall(r"Page +\d+ size:\s+([\d.]+) x ([\d.]+) pts", info)]


class PadWithRecoveryCopy(PadStarts, OneDesktop):
    """A pad whose recovery copy the test reads, each test from a fresh profile."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.state = os.path.join(cls.d.tmp, "state", "tsuzuripo")
        cls.d.env.update(TZ="Asia/Tokyo",
                         XDG_STATE_HOME=os.path.join(cls.d.tmp, "state"),
                         XDG_CONFIG_HOME=os.path.join(cls.d.tmp, "config"))

    def setUp(self):
        shutil.rmtree(os.path.join(self.d.tmp, "config"), ignore_errors=True)
        shutil.rmtree(self.state, ignore_errors=True)

    def copy_holds(self, *texts):
        """The recovery copy, which trails the typing, holds every one of `texts`."""
        copies = glob.glob(os.path.join(self.state, "binsen-*.json"))
        return any(all(t in read(p) for t in texts) for p in copies)

    def type_field(self, window, mnemonic, lines, held):
        """Types `lines` (a Return between them) into the field of `mnemonic` (or reached by a
        tuple of keys) until the recovery copy, which trails the typing, holds `held`: xdotool
        now and then drops a character it types through a borrowed key, so a field that missed
        one is typed again."""
        reach = (mnemonic,) if isinstance(mnemonic, str) else mnemonic
        for _ in range(3):
            self.d.key(window, *reach, "ctrl+a", "BackSpace")
            for i, line in enumerate(lines):
                if i:
                    self.d.key(window, "Return")
                self.d.activate(window)
                self.d.run(["xdotool", "type", "--delay", "150", line], check=True)
            try:
                return poll(lambda: self.copy_holds(held), timeout=8, what=held)
            except AssertionError:
                pass
        copies = [read(p) for p in glob.glob(os.path.join(self.state, "binsen-*.json"))]
        self.fail(f"{held} never in the recovery copy: {copies}")



class PadEnvelopeTest(PadWithRecoveryCopy):
    def fill_address(self, window):
        self.type_field(window, "alt+n", ["鈴木一郎"], '"sender": "鈴木一郎"')
        self.type_field(window, "alt+a", ["山田太郎"], '"addressee": "山田太郎"')
        self.d.key(window, "alt+s", "Down")  # 敬称: 様
        # The draft keeps the digits alone, and the lines joined by LF.
        self.type_field(window, "alt+z", [ADDRESSEE_POSTCODE], '"addressee_postcode": "1000005"')
        self.type_field(window, "alt+h", ADDRESSEE_ADDRESS,
                        '"addressee_address": "%s\\n%s"' % ADDRESSEE_ADDRESS)
        self.type_field(window, "alt+x", [SENDER_POSTCODE], '"sender_postcode": "0600001"')
        self.type_field(window, "alt+r", [SENDER_ADDRESS], f'"sender_address": "{SENDER_ADDRESS}"')
        poll(lambda: self.copy_holds('"honorific": "様"'), what="敬称 chosen")

    def save_envelope_pdf(self, window, path):
        self.d.key(window, "alt+f", "v")  # 封筒をPDFに保存(&V)…
        title = f"封筒をPDFに保存 — {APP}"
        dialog = poll(lambda: self.d.window(title), what="the envelope's PDF dialog")
        self.d.type(dialog, path)
        self.d.key(dialog, "Return")
        poll(lambda: self.d.window(title) is None, what="the dialog closed")
        poll(lambda: os.path.exists(path) and os.path.getsize(path) > 0, what=f"{path} written")

    def test_typed_address_to_the_pdf_of_each_kind(self):
        self.start()
        window = self.d.main
        self.fill_address(window)
        # 封筒, the third tab: through the settings' row to the tab bar.
        self.d.key(window, "alt+y", "Tab", "Tab", "Right", "Right")
        for i, (kind, (width, height), has_back) in enumerate(KINDS):
            with self.subTest(kind=kind):
                if i:
                    self.d.key(window, "alt+u", "Down")  # the next in 封筒の種類
                    poll(lambda: self.copy_holds(f'"envelope": "{kind}"'), what=f"{kind} chosen")
                pdf = os.path.join(self.d.tmp, f"{kind}.pdf")
                self.save_envelope_pdf(window, pdf)
                sizes = page_sizes(pdf)
                self.assertEqual(len(sizes), 2 if has_back else 1, sizes)
                for w, h in sizes:
                    self.assertAlmostEqual(w, width, delta=0.5)
                    self.assertAlmostEqual(h, height, delta=0.5)
                tail = "060-0001" + SENDER + DATE if has_back else SENDER + "0600001"
                self.assertEqual(pdf_text(pdf), FRONT + tail)

    def test_joint_names_typed_to_the_envelope(self):
        """連名 typed from the keyboard into their field reach the draft and the envelope's front,
        each with its 敬称, after the addressee."""
        self.start()
        window = self.d.main
        self.fill_address(window)
        self.type_field(window, "alt+o", ["Hanako,Ichiro"], '"name": "Ichiro"')
        self.assertTrue(self.copy_holds('"name": "Hanako"', '"honorific": "様"'))
        pdf = os.path.join(self.d.tmp, "joint.pdf")
        self.save_envelope_pdf(window, pdf)
        self.assertTrue(pdf_text(pdf).startswith(FRONT + "Hanako様Ichiro様"), pdf_text(pdf))

    def test_samakata_chosen_by_keys_closes_the_address(self):
        """宛て方, reached by Tab after 宛先の住所, set to 様方 with the arrow keys; the household
        typed in the line it enables closes the address on the envelope's front."""
        self.start()
        window = self.d.main
        self.fill_address(window)
        self.d.key(window, "alt+h", "Tab", "Tab", "Down", "Down")  # 敬称 → 御中 → 様方
        poll(lambda: self.copy_holds('"addressee_addressing": "samakata"'), what="様方 chosen")
        self.type_field(window, ("alt+h", "Tab", "Tab", "Tab"), ["田中"], '"addressee_via": "田中"')
        pdf = os.path.join(self.d.tmp, "samakata.pdf")
        self.save_envelope_pdf(window, pdf)
        self.assertTrue(pdf_text(pdf).startswith(FRONT.replace("山田", "田中様方山田")), pdf_text(pdf))

    def test_print_envelope_opens_its_print_dialog(self):
        self.start()
        self.d.key(self.d.main, "alt+f", "e")  # 封筒を印刷(&E)…
        title = f"封筒を印刷 — {APP}"
        dialog = poll(lambda: self.d.window(title), what="the envelope's print dialog")
        self.d.key(dialog, "Escape")
        poll(lambda: self.d.window(title) is None, what="the print dialog closed")
        self.assertIsNotNone(self.d.window(UNTITLED))  # nothing printed, nothing changed


if __name__ == "__main__":
    unittest.main()
