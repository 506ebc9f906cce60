"""Drafts that are not strict JSON, or hold a date the pad cannot show, given to the command line
without a display: one line on stderr, status 1, and the output file as it was."""
import os
import subprocess
import tempfile
import unittest

PAD = os.environ.get("BINSEN_BIN", os.path.join(os.path.dirname(__file__), "../../build/bin/tsuzuripo-binsen"))

HEAD = b'{"format": "tsuzuripo-letter", "version": 1, '
GOOD = HEAD + '"opening": "拝啓", "body": "本文", "closing": "敬具", "date": "2026-12-20"}'.encode()

REFUSED = {
    "trailing comma": HEAD + b'"body": "a",}',
    "trailing comma in an array": HEAD + b'"stamp": [1,]}',
    "raw NUL in a string": HEAD + b'"body": "a\x00b"}',
    "raw tab in a string": HEAD + b'"body": "a\tb"}',
    "raw line feed in a string": HEAD + b'"body": "a\nb"}',
    "version 1.": b'{"format": "tsuzuripo-letter", "version": 1.}',
    "number 01": HEAD + b'"stamp": 01}',
    "two byte-order marks": b"\xef\xbb\xbf\xef\xbb\xbf" + GOOD,
    "a key twice": HEAD + b'"body": "a", "body": "b"}',
    "date with a final line feed": HEAD + b'"date": "2026-12-20\\n"}',
    "date before 1873": HEAD + b'"date": "1872-12-31"}',
    "year 1": HEAD + b'"date": "0001-01-01"}',
}


class StrictDraftTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="tsuzuripo-drafts-")
        self.addCleanup(subprocess.run, ["rm", "-rf", "--", self.tmp])
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env["XDG_STATE_HOME"] = os.path.join(self.tmp, "state")

    def run_pad(self, *args):
        return subprocess.run([PAD, *args], env=self.env, capture_output=True, timeout=60)

    def write(self, name, content):
        path = os.path.join(self.tmp, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def assert_refused(self, r, path):
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        lines = r.stderr.decode("utf-8").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn(path, lines[0])

    def test_refused_drafts_overwrite_nothing(self):
        good = self.write("good.json", GOOD)
        pdf = os.path.join(self.tmp, "out.pdf")
        r = self.run_pad("--pdf", pdf, good)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        with open(pdf, "rb") as f:
            before = f.read()
        self.assertTrue(before.startswith(b"%PDF"))
        self.assertEqual(self.run_pad("--text", good).returncode, 0)

        for what, content in REFUSED.items():
            with self.subTest(what):
                path = self.write("bad.json", content)
                self.assert_refused(self.run_pad("--text", path), path)
                self.assert_refused(self.run_pad("--pdf", pdf, path), path)
                with open(pdf, "rb") as f:
                    self.assertEqual(f.read(), before)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), content)
                missing = os.path.join(self.tmp, "missing.pdf")
                self.assert_refused(self.run_pad("--pdf", missing, path), path)
                self.assertFalse(os.path.exists(missing))
        self.assertEqual(sorted(os.listdir(self.tmp)), ["bad.json", "good.json", "out.pdf"])


if __name__ == "__main__":
    unittest.main()
