"""Postcards' address sides in one PDF, side by side: `tsuzuripo-binsen --envelopes` over a book
of N entries against Chromium printing the same N cards from one HTML page (vertical text,
100 mm x 148 mm, one card per page). Whole runs, start-up included, alternating which goes first;
the median of three each. The names and addresses are bench_merge's.

usage: chromium_cards.py BINSEN [COUNT ...]"""
import html
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FAMILIES = ["山田", "佐藤", "鈴木", "髙橋", "田中", "伊藤", "渡辺", "小山", "中村", "小林"]
CITIES = ["東京都千代田区", "神奈川県横浜市西区", "大阪府大阪市北区", "北海道札幌市中央区", "福岡県福岡市博多区"]
SENDER = {"name": "鈴木一郎", "postcode": "0600001", "address": "札幌市中央区北1条西2丁目3-4"}
LETTER = {
    "format": "tsuzuripo-letter", "version": 1, "opening": "拝啓", "season": "初春の候、",
    "greeting": "皆様にはますますご健勝のこととお喜び申し上げます。", "closing": "敬具",
    "body": "{宛名}様には旧年中ひとかたならぬお世話になり、心より御礼申し上げます。", "date": "2027-01-01",
    "sender": SENDER["name"], "sender_postcode": SENDER["postcode"], "sender_address": SENDER["address"],
    "envelope": "hagaki",
}
RUNS = 3


def card(i):
    """bench_merge's generated(i)."""
    return {"family": FAMILIES[i % 10], "given": "太郎", "postcode": "%07d" % (1000000 + i * 7 % 8999999),
            "line1": CITIES[i % 5] + "本町%d丁目%d番%d号" % (i % 50 + 1, i % 9 + 1, i % 30 + 1),
            "line3": "ハイツ%d" % (i % 300 + 101)}


def book_csv(count):
    lines = ["姓,名,敬称,自宅〒,自宅住所1,自宅住所3"]
    for c in map(card, range(count)):
        lines.append(",".join([c["family"], c["given"], "様", c["postcode"], c["line1"], c["line3"]]))
    return ("\r\n".join(lines) + "\r\n").encode()


KANJI = "〇一二三四五六七八九"


def upright(text):
    """Digits as kanji, as a vertical address writes them."""
    return re.sub(r"[0-9]", lambda m: KANJI[int(m.group())], text).replace("-", "ー")


# The postcode frames of a postcard, mm from the left, and the sender's.
FRAMES = [44.0, 51.0, 58.0, 65.5, 72.3, 79.1, 85.9]
SENDER_FRAMES = [5.0, 9.0, 13.0, 18.0, 22.0, 26.0, 30.0]
STYLE = """
@page { size: 100mm 148mm; margin: 0 }
html, body { margin: 0; padding: 0 }
body { font-family: "IPAMincho", serif; }
.card { position: relative; width: 100mm; height: 148mm; overflow: hidden; break-after: page; }
.card:last-child { break-after: auto; }
.digit { position: absolute; width: 5.7mm; text-align: center; }
.to { top: 13mm; font-size: 6mm; }
.from { top: 126mm; font-size: 3.6mm; }
.v { position: absolute; writing-mode: vertical-rl; white-space: nowrap; }
.address { top: 27mm; right: 8mm; font-size: 5.2mm; line-height: 1.6; }
.name { top: 32mm; left: 44mm; font-size: 9mm; letter-spacing: 0.15em; }
.sender { top: 62mm; left: 6mm; font-size: 3.6mm; line-height: 1.6; }
"""


def cards_html(count):
    parts = ['<!DOCTYPE html><html lang="ja"><head><meta charset="utf-8"><style>', STYLE, "</style></head><body>"]
    sender_digits = "".join('<span class="digit from" style="left:%.1fmm">%s</span>' % (x, d)
                            for x, d in zip(SENDER_FRAMES, SENDER["postcode"]))
    sender = '<div class="v sender">%s<br>%s</div>' % (html.escape(upright(SENDER["address"])),
                                                       html.escape(SENDER["name"]))
    for c in map(card, range(count)):
        digits = "".join('<span class="digit to" style="left:%.1fmm">%s</span>' % (x, d)
                         for x, d in zip(FRAMES, c["postcode"]))
        parts.append('<div class="card">%s<div class="v address">%s<br>　%s</div>'
                     '<div class="v name">%s　%s　様</div>%s%s</div>'
                     % (digits, html.escape(upright(c["line1"])), html.escape(upright(c["line3"])),
                        html.escape(c["family"]), html.escape(c["given"]), sender_digits, sender))
    parts.append("</body></html>")
    return "".join(parts)


def pages(pdf):
    """The PDF's page count by pdfinfo, or None without it."""
    if not shutil.which("pdfinfo") or not os.path.exists(pdf):
        return None
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    found = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return int(found.group(1)) if found else None


def timed(command, env, out):
    if os.path.exists(out):
        os.remove(out)
    start = time.monotonic()
    run = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=3600)
    seconds = time.monotonic() - start
    if run.returncode != 0 or not os.path.exists(out):
        sys.exit("failed: %s\n%s" % (" ".join(command[:2]), run.stderr.decode(errors="replace")[-2000:]))
    return seconds


def main():
    chromium = shutil.which("chromium")
    if not chromium:
        print("Chromium side by side: skipped: no chromium")
        return
    binsen = os.path.abspath(sys.argv[1])
    counts = [int(n) for n in sys.argv[2:]] or [100, 1000, 5000]
    print("Postcards' address sides in one PDF: tsuzuripo-binsen --envelopes against Chromium's "
          "--print-to-pdf, whole runs, median of %d" % RUNS)
    print("%8s %16s %20s %8s %10s %10s" % ("cards", "ours s (ms each)", "Chromium s (ms each)", "ratio",
                                            "our pages", "its pages"))
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
        for xdg in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"):
            env[xdg] = os.path.join(tmp, xdg.lower())
        letter = os.path.join(tmp, "letter.json")
        with open(letter, "w", encoding="utf-8") as f:
            json.dump(LETTER, f, ensure_ascii=False)
        for count in counts:
            folder = os.path.join(tmp, str(count))
            os.mkdir(folder)
            book, csv, page = (os.path.join(folder, n) for n in ("book.sqlite", "book.csv", "cards.html"))
            with open(csv, "wb") as f:
                f.write(book_csv(count))
            with open(page, "w", encoding="utf-8") as f:
                f.write(cards_html(count))
            imported = subprocess.run([binsen, "--book", book, "--import", csv], env=env,
                                      stdin=subprocess.DEVNULL, capture_output=True)
            if imported.returncode != 0:
                sys.exit("import failed: " + imported.stderr.decode(errors="replace"))
            ours_pdf, its_pdf = os.path.join(folder, "ours.pdf"), os.path.join(folder, "chromium.pdf")
            ours_run = [binsen, "--book", book, "--envelopes", ours_pdf, letter]
            ours, its = [], []
            for round_ in range(RUNS):
                profile = tempfile.mkdtemp(dir=folder)
                its_run = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                           "--disable-background-networking", "--disable-component-update", "--disable-sync",
                           "--user-data-dir=" + profile, "--no-pdf-header-footer",
                           "--print-to-pdf=" + its_pdf, "file://" + page]
                if os.geteuid() == 0:
                    its_run.insert(1, "--no-sandbox")
                sides = [(ours, ours_run, ours_pdf), (its, its_run, its_pdf)]
                for figures, command, out in sides if round_ % 2 == 0 else reversed(sides):
                    figures.append(timed(command, env, out))
                shutil.rmtree(profile, ignore_errors=True)
            ours_s, its_s = statistics.median(ours), statistics.median(its)
            print("%8d %8.2f (%5.2f) %12.2f (%5.2f) %7.1fx %10s %10s"
                  % (count, ours_s, 1000 * ours_s / count, its_s, 1000 * its_s / count, its_s / ours_s,
                     pages(ours_pdf), pages(its_pdf)), flush=True)


if __name__ == "__main__":
    main()
