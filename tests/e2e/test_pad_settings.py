"""What the pad remembers, as a writer meets it: a settings file that is no file, a window
remembered larger than the screen, and the first save of a fresh profile in the documents
folder."""
import os
import shutil
import stat
import struct
import subprocess
import unittest

from harness import Desktop, poll
from test_pad import APP, UNTITLED, PadStarts

SCREEN = (1280, 1024)  # the harness's Xvfb


def geometry_blob(x, y, width, height):
    """A window geometry as Qt 6 saves it (version 3.0), every rectangle the one given."""
    rect = struct.pack(">iiii", x, y, x + width - 1, y + height - 1)
    return (struct.pack(">IHH", 0x1D9D0CB, 3, 0) + rect + rect +
            struct.pack(">iBBi", 0, 0, 0, SCREEN[0]) + rect)


def ini_bytes(blob):
    """`blob` as QSettings writes a byte array in its INI files."""
    return "@ByteArray(" + "".join(f"\\x{b:02x}" for b in blob) + ")"


class PadSettingsTest(PadStarts, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.d = Desktop()
        cls.config = os.path.join(cls.d.tmp, "config")
        cls.documents = os.path.join(cls.d.tmp, "書類")
        cls.d.env.update(TZ="Asia/Tokyo", FAKETIME_DONT_FAKE_MONOTONIC="1",
                         XDG_STATE_HOME=os.path.join(cls.d.tmp, "state"), XDG_CONFIG_HOME=cls.config)
        cls.settings = os.path.join(cls.config, "tsuzuripo", "tsuzuripo-binsen.conf")

    @classmethod
    def tearDownClass(cls):
        cls.d.stop()

    def setUp(self):
        shutil.rmtree(self.config, ignore_errors=True)  # each test starts as on a first run
        shutil.rmtree(self.documents, ignore_errors=True)
        os.makedirs(os.path.dirname(self.settings))

    def save_as(self, typed, title):
        """Ctrl+S on a letter never saved, `typed` into the dialog, and its name in the title."""
        self.d.key(self.d.main, "ctrl+s")
        dialog = poll(lambda: self.d.window(f"下書きを保存 — {APP}"), what="the save dialog")
        # Pasted: xdotool types a character the keymap lacks by mapping a key to it for an
        # instant, and a loaded machine's Qt may read the keymap after it is mapped back.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=typed.encode(),
                       env=self.d.env, timeout=10, check=True)
        poll(lambda: self.d.clipboard() == typed, what="the name on the clipboard")
        self.d.key(dialog, "ctrl+v")
        self.d.key(dialog, "Return")
        poll(lambda: self.d.window(f"{title} — {APP}"), what=f"{title} in the title")

    def quit(self, program):
        self.d.key(self.d.main, "ctrl+q")
        self.assertEqual(program.wait(timeout=10), 0)
        poll(lambda: not self.d.clients(), what="the pad closed")

    def test_a_fifo_in_place_of_the_settings_does_not_block_the_start(self):
        for linked in (False, True):
            with self.subTest(linked=linked):
                if os.path.lexists(self.settings):
                    os.unlink(self.settings)
                fifo = os.path.join(self.d.tmp, "settings-fifo")
                if os.path.lexists(fifo):
                    os.unlink(fifo)
                os.mkfifo(fifo)
                if linked:
                    os.symlink(fifo, self.settings)
                else:
                    os.rename(fifo, self.settings)
                program = self.start()  # within the harness's 30 s, or it failed
                name = f"fifo-{int(linked)}.json"
                self.save_as(os.path.join(self.d.tmp, name), name)
                self.quit(program)
                self.assertTrue(stat.S_ISFIFO(os.stat(self.settings).st_mode))
                self.assertEqual(os.path.islink(self.settings), linked)

    def test_a_window_remembered_larger_than_the_screen_opens_within_it(self):
        with open(self.settings, "w", encoding="utf-8") as f:
            f.write("[window]\ngeometry=" + ini_bytes(geometry_blob(0, 0, 2000000, 2000000)) + "\n")
        program = self.start()

        def fitted():
            _, _, width, height = self.d.geometry(self.d.main)
            # Larger than the 1040 × 860 a first run takes: the remembered size was read.
            return 1040 < width <= SCREEN[0] and height <= SCREEN[1]
        poll(fitted, what=f"the window within the screen, not {self.d.geometry(self.d.main)}")
        self.quit(program)
        # Saved back as it was shown.
        self.start()
        poll(fitted, what=f"still within the screen, not {self.d.geometry(self.d.main)}")

    def test_the_first_save_goes_to_the_documents_folder(self):
        with open(os.path.join(self.config, "user-dirs.dirs"), "w", encoding="utf-8") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/書類"\n')
        os.makedirs(self.documents)
        self.start(title=UNTITLED)
        self.save_as("初めての手紙.json", "初めての手紙.json")
        self.assertTrue(os.path.isfile(os.path.join(self.documents, "初めての手紙.json")))


if __name__ == "__main__":
    unittest.main()
