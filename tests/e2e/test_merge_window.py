"""差し込み印刷… from the pad's window, driven from outside by keys: a book of 50 in one 分類 and a
few in another, imported with --import; the pad started on a 年賀状 draft; the 分類 chosen in the
dialog, the 喪中 entries read as left out through AT-SPI, the PDF written through the file dialog
and the history recorded on yes. The PDF is read back with poppler: one card per recipient of the
分類 but those in mourning that year, in the book's order, each with its own name and 連名; the
history is read back from --export. Run under dbus-run-session, for the reader's bus."""
import csv as csvfile
import json
import os
import re
import unittest

import pyatspi

from harness import faked_clock, poll
from reader import application, descendants, reader_env, showing
from test_book_window import FreshBookDesktop
from test_merge import LETTER, csv, page_texts, people
from test_pad import APP, PAD
from test_pad_atspi import labels_of

DIALOG = f"差し込み印刷 — {APP}"
SAVE = f"差し込み印刷をPDFに保存 — {APP}"
GROUP = "年賀"
YEAR = 2027
# Another 分類, sorted among the 50 by its reading: choosing 年賀 must leave it out.
OTHERS = ("姓,名,姓かな,名かな,敬称,自宅〒,自宅住所1,分類\r\n"
          "阿部,七郎,あべ,しちろう,様,150-0001,東京都渋谷区神宮前1-1,仕事\r\n"
          "小川,八郎,おがわ,はちろう,様,150-0002,東京都渋谷区渋谷2-2,仕事\r\n")
# What a writer reaches in the dialog, and the preview a reader is told of.
CONTROLS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
            pyatspi.ROLE_LIST, pyatspi.ROLE_IMAGE}
NEW_YEAR_CARD = dict(LETTER, season="謹賀新年", date=f"{YEAR}-01-01")


def full_name(row):
    return row["family"] + row["given"]


class MergeWindowTest(FreshBookDesktop):
    def setUp(self):
        super().setUp()
        self.rows = people()
        for name, data in (("年賀.csv", csv(self.rows)), ("仕事.csv", OTHERS.encode())):
            path = os.path.join(self.d.tmp, name)
            with open(path, "wb") as f:
                f.write(data)
            r = self.d.run([PAD, "--import", path], timeout=30)
            self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.listed()), 52)
        self.draft = os.path.join(self.d.tmp, "年賀状.json")
        with open(self.draft, "w", encoding="utf-8") as f:
            json.dump(NEW_YEAR_CARD, f, ensure_ascii=False)

    def group_order(self):
        """The 分類's rows as --list --group gives them: the book's order."""
        listed = self.d.run([PAD, "--list", "--group", GROUP], timeout=30)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        by_name = {r["family"] + " " + r["given"]: r for r in self.rows}
        order = [by_name[re.sub(r"様$", "", line.split("\t")[1]).strip()] for line in listed.stdout.splitlines()]
        self.assertEqual(len(order), 50)
        return order

    def history(self):
        """Each entry's 履歴, as --export writes it."""
        exported = os.path.join(self.d.tmp, "exported.csv")
        r = self.d.run([PAD, "--export", exported], timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(exported, encoding="utf-8-sig", newline="") as f:
            return {row["姓"] + row["名"]: row["履歴"] for row in csvfile.DictReader(f)}

    def start_on_draft(self):
        env = dict(faked_clock("@2026-12-20 10:00:00"), **reader_env())
        program = self.d.start(program=PAD, args=[self.draft], title=f"年賀状.json — {APP}", env=env)
        self.addCleanup(self.kill, program)
        return program

    def dialog_nodes(self, app):
        frame = next((f for f in app if f is not None and showing(f) and f.name in ("差し込み印刷", DIALOG)), None)
        return list(descendants(frame)) if frame is not None else []

    def node(self, app, role, name=None, label=None):
        """The dialog's control of `role` named `name`, or whose text starts with `label`."""
        for n in self.dialog_nodes(app):
            if n.getRole() == role and showing(n) and (name is None or n.name == name) \
                    and (label is None or n.name.startswith(label)):
                return n
        return None

    def open_dialog(self):
        """The pad on the draft, and 差し込み印刷(&M)… opened from its menu: (its node, the dialog)."""
        program = self.start_on_draft()
        app = application(program.pid)
        self.d.key(self.d.main, "alt+f", "m")
        dialog = poll(lambda: self.d.window(DIALOG), what="the merge dialog")
        poll(lambda: self.dialog_nodes(app), what="the dialog on the reader's bus")
        return app, dialog

    def test_every_control_of_the_dialog_is_named_for_a_reader(self):
        app, _ = self.open_dialog()
        controls = poll(lambda: [n for n in self.dialog_nodes(app) if n.getRole() in CONTROLS and showing(n)],
                        what="the dialog's controls")
        self.assertEqual([n.getRoleName() for n in controls if not n.name], [])
        names = {n.name: n.getRole() for n in controls}
        for name, role in (("検索(S)", pyatspi.ROLE_TEXT), ("宛先", pyatspi.ROLE_LIST),
                           ("プレビュー", pyatspi.ROLE_IMAGE), ("PDFに保存(D)…", pyatspi.ROLE_PUSH_BUTTON)):
            with self.subTest(control=name):
                self.assertEqual(names.get(name), role, names)
        # A choice is named by the item it shows; a reader speaks its label from the relation.
        self.assertEqual(sorted(labels_of(n) for n in controls if n.getRole() in (pyatspi.ROLE_COMBO_BOX,
                                                                                 pyatspi.ROLE_SPIN_BUTTON)),
                         sorted([["分類"], ["印刷するもの"], ["年"]]))

    def test_a_new_year_card_to_a_group_through_the_dialog(self):
        order = self.group_order()
        mourning = [r for r in order if r["history"] == f"{YEAR} 喪中"]
        expected = [r for r in order if r not in mourning]
        self.assertEqual((len(mourning), len(expected)), (8, 42))

        app, dialog = self.open_dialog()
        recipients = poll(lambda: self.node(app, pyatspi.ROLE_LIST, name="宛先"), what="the recipients")
        poll(lambda: recipients.childCount == 52, what="every entry listed before a 分類 is chosen")

        # 分類: the choice steps down by keys until it shows the 年賀 group.
        self.d.key(dialog, "alt+g")
        group = poll(lambda: self.node(app, pyatspi.ROLE_COMBO_BOX, name="すべての宛先"), what="分類")
        for _ in range(5):
            if group.name == GROUP:
                break
            shown = group.name
            self.d.key(dialog, "Down")
            poll(lambda: group.name != shown, what=f"分類 past {shown}")
        self.assertEqual(group.name, GROUP)
        poll(lambda: recipients.childCount == 50, what=f"the {GROUP} entries alone")

        # A reader hears who is left out and why: each 喪中 row unchecked, and the count.
        left_out = poll(lambda: self.node(app, pyatspi.ROLE_LABEL, label="喪中の"), what="the left-out note")
        self.assertEqual(left_out.name, "喪中の8件を除きました。チェックを入れると戻せます。")
        items = [recipients.getChildAtIndex(i) for i in range(recipients.childCount)]
        self.assertEqual([i.name for i in items],
                         [r["family"] + " " + r["given"] + ("（喪中）" if r in mourning else "") for r in order])
        unchecked = [i.name for i in items if not i.getState().contains(pyatspi.STATE_CHECKED)]
        self.assertEqual(unchecked, [r["family"] + " " + r["given"] + "（喪中）" for r in mourning])
        poll(lambda: self.node(app, pyatspi.ROLE_LABEL, name=f"1 / {len(expected)}"), what="the preview's count")

        pdf = os.path.join(self.d.tmp, "nenga.pdf")
        self.d.key(dialog, "alt+d")  # PDFに保存(&D)…
        save = poll(lambda: self.d.window(SAVE), what="the file dialog")
        self.d.type(save, pdf)
        self.d.key(save, "Return")
        poll(lambda: self.d.window(SAVE) is None, what="the file dialog closed")
        # The question bears the dialog's title: it is the other window of that name.
        question = poll(lambda: next((w for w in self.d.windows_named(DIALOG) if w != dialog), None),
                        what="the question about the history")
        self.assertTrue(os.path.getsize(pdf) > 0)  # written before the question is asked
        self.assertEqual({k: v for k, v in self.history().items() if "送" in v}, {}, "recorded unasked")
        self.d.key(question, "alt+y")
        poll(lambda: self.d.windows_named(DIALOG) == [dialog], what="the question answered")

        texts = page_texts(pdf)
        self.assertEqual(len(texts), len(expected))
        for text, row in zip(texts, expected):
            with self.subTest(name=full_name(row)):
                self.assertIn(full_name(row) + "様" + ("花子様" if row["joint"] else ""), text)
                if not row["joint"]:
                    self.assertNotIn("花子", text)
                for other in self.rows + [{"family": "阿部", "given": "七郎"}, {"family": "小川", "given": "八郎"}]:
                    if other is not row:
                        self.assertNotIn(full_name(other), text)

        sent = f"{YEAR} 年賀状送"
        wanted = {full_name(r): ("2026 喪中; " if r["history"] else "") + sent for r in expected}
        wanted.update({full_name(r): r["history"] for r in mourning})
        wanted.update({"阿部七郎": "", "小川八郎": ""})
        try:
            poll(lambda: self.history() == wanted, what="the history recorded")
        except AssertionError:
            self.assertEqual(self.history(), wanted)


if __name__ == "__main__":
    unittest.main()
