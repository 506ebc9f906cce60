"""Drives the real program on a private X server with a real window manager.

One Desktop per test file: its own Xvfb (a key left pressed by a killed xdotool cannot poison
another file's server) and its own openbox. Waiting is done by polling, never by sleeping alone.
"""
import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

from layouts import BUTTON_HEIGHT, BUTTON_LEFT, BUTTON_OPENING, BUTTON_WIDTH

PROGRAM = os.environ.get("TSUZURIPO_BIN", os.path.join(os.path.dirname(__file__), "../../build/bin/tsuzuripo"))

# The locale of the desktop's programs: ctest runs every file in ja_JP.UTF-8, and some again in
# C.UTF-8 (tests/in-locale.sh).
LOCALE = os.environ.get("TSUZURIPO_LOCALE", "C.UTF-8")

# The clock every program of the desktop reads, as libfaketime gives it ("@2030-06-01 12:00:00",
# or "+1500d"): the suite run as on a later day than its fake dates. The tests themselves keep
# the real clock, which libfaketime's sleeps would break.
SYSTEM_CLOCK = os.environ.get("TSUZURIPO_E2E_CLOCK")

MESSAGE_TITLE = "メッセージ"
NORMAL = "現在は「ノーマル」状態です"
TOPMOST = "現在は「常に手前に表示」状態です"
OFFER_TOPMOST = "「常に手前に表示」する"


def faked_clock(faketime):
    """The environment that starts a program on libfaketime's FAKETIME ("@2026-12-20 10:00:00":
    that day, the clock running from there). libfaketime itself, not the faketime command, which
    would stand between the test and the program as a parent process of its own. The monotonic
    clock stays real, so that the program's timers run as they do."""
    library = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")[0]
    return {"LD_PRELOAD": library, "FAKETIME": faketime, "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


def poll(condition, timeout=10.0, interval=0.05, what="condition"):
    """Returns the first true value of condition(), or fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def where_is(pid):
    """The stack of a running process, from gdb where it is installed."""
    if not shutil.which("gdb"):
        return "(no gdb to tell)"
    r = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 20"],
                       capture_output=True, text=True, timeout=60)
    return "\n".join(l for l in r.stdout.splitlines() if l.startswith(("#", "Thread")))


def px(twips):
    return (twips + 7) // 15


def end(process):
    """Asks a process to end, and kills it if it has not after five seconds."""
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_xvfb(popen, args=()):
    """An Xvfb on a free display, started with popen(argv, **kw); returns (process, DISPLAY)."""
    read, write = os.pipe()
    process = popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-noreset", *args], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return process, ":" + number.decode().strip()


class SessionBus:
    """A private D-Bus session bus, as a desktop session has. Without one, Qt autolaunches a bus
    through the X display, and that bus outlives the program and can stall the next start."""

    def __init__(self, env):
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.address = self.process.stdout.readline().decode().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Desktop:
    def __init__(self, authority=False):
        """With authority, the server admits only clients that show its cookie (XAUTHORITY)."""
        self.tmp = tempfile.mkdtemp(prefix="tsuzuripo-e2e-")
        os.chmod(self.tmp, 0o700)
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            self.env.pop(key, None)
        self.env.update(LC_ALL=LOCALE, XDG_RUNTIME_DIR=self.runtime, HOME=self.tmp,
                        QT_ACCESSIBILITY="0", NO_AT_BRIDGE="1")
        if SYSTEM_CLOCK:
            self.env.update(faked_clock(SYSTEM_CLOCK))
        # A locale the system lacks would leave every program in C without a word.
        missing = subprocess.run(["locale"], env=self.env, capture_output=True, text=True).stderr
        if missing:
            raise RuntimeError(f"no locale {LOCALE}: {missing}")
        self.processes = []
        self.bus = SessionBus(self.env)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        auth = []
        if authority:
            self.cookie = os.urandom(16).hex()
            self.server_auth = os.path.join(self.tmp, "server.auth")
            open(self.server_auth, "w").close()
            # The server takes every cookie in its file, whatever display the entry names.
            subprocess.run(["xauth", "-q", "-f", self.server_auth, "add", ":0", ".", self.cookie], check=True)
            auth = ["-auth", self.server_auth]
        self.xvfb, self.env["DISPLAY"] = start_xvfb(subprocess.Popen, auth)
        if authority:
            self.env["XAUTHORITY"] = self.authority_file(os.path.join(self.tmp, "client.auth"))
        # Openbox names itself on the root window before its event loop runs, and a window
        # mapped in that gap stays unmanaged; its --startup command runs once it is ready.
        ready = os.path.join(self.tmp, "wm-ready")
        self.wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {ready}"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll(lambda: os.path.exists(ready) or self.wm.poll() is not None, timeout=30, what="openbox ready")
        if self.wm.poll() is not None:
            raise RuntimeError(f"openbox ended with {self.wm.returncode}")

    def authority_file(self, path):
        """A client's own copy of the server's cookie."""
        open(path, "w").close()
        subprocess.run(["xauth", "-q", "-f", path, "add", self.env["DISPLAY"], ".", self.cookie], check=True)
        return path

    def run(self, argv, timeout=10, check=False, **kw):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout,
                              check=check, **kw)

    def stop(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.bus.stop()
        for p in (self.wm, self.xvfb):
            end(p)
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- the program -------------------------------------------------------------------------
    def kill(self, program):
        """Kills a program started here if it still runs, and waits until its windows are gone."""
        if program.poll() is None:
            program.kill()
            program.wait()
        poll(lambda: not self.clients(), what="no windows left")

    def start(self, env=None, wait=True, prefix=(), program=PROGRAM, args=(), title="ツヅリポ"):
        """Starts the program, e.g. under prefix=("faketime", ...); waits for its main window."""
        e = dict(self.env)
        e.update(env or {})
        p = subprocess.Popen([*prefix, program, *args], env=e, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.processes.append(p)
        if wait:
            try:
                self.main = poll(lambda: self.window(title), timeout=30, what="main window")
            except AssertionError:
                if p.poll() is not None:
                    raise AssertionError(f"the program ended with {p.returncode}: {p.stderr.read()!r}")
                raise AssertionError(f"no main window after 30 s; the program is at:\n{where_is(p.pid)}")
        return p

    # --- windows -----------------------------------------------------------------------------
    def clients(self):
        """Managed top-level windows, bottom to top: [(id, name)]."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
        ids = re.findall(r"0x[0-9a-f]+", out)
        result = []
        for wid in ids:
            name = self.run(["xprop", "-id", wid, "_NET_WM_NAME"]).stdout
            m = re.search(r'= "(.*)"', name)
            result.append((int(wid, 16), m.group(1) if m else ""))
        return result

    def window(self, name):
        for wid, n in self.clients():
            if n == name:
                return wid
        return None

    def windows_named(self, name):
        return [wid for wid, n in self.clients() if n == name]

    def section_windows(self):
        """The open section windows: every one bears a state caption once it has been opened."""
        return {wid for wid, n in self.clients() if n in (NORMAL, TOPMOST)}

    def new_section_window(self, before, what="a new section window"):
        """Waits for a section window that is not among `before`; returns it."""
        return poll(lambda: next(iter(self.section_windows() - before), None), what=what)

    def open_section(self, window):
        """Clicks the letter-map button that opens `window` ("Form4"); returns the new window."""
        before = self.section_windows()
        self.click_letter_map_button(BUTTON_OPENING[window].top)
        return self.new_section_window(before, what=window)

    def active(self):
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]).stdout
        m = re.search(r"0x[0-9a-f]+", out)
        return int(m.group(0), 16) if m else None

    def name_of(self, wid):
        out = self.run(["xprop", "-id", str(wid), "_NET_WM_NAME"]).stdout
        m = re.search(r'= "(.*)"', out)
        return m.group(1) if m else None

    def state(self, wid):
        return self.run(["xprop", "-id", str(wid), "_NET_WM_STATE"]).stdout

    def is_above(self, wid):
        return "_NET_WM_STATE_ABOVE" in self.state(wid)

    def geometry(self, wid):
        """(x, y, width, height) of the client area on the screen."""
        out = self.run(["xwininfo", "-id", str(wid)]).stdout
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height"))

    def move_resize(self, wid, x, y, width, height):
        """Place and size in one request to the window manager, as a resize from the left edge."""
        helper = os.path.join(os.path.dirname(os.environ["DROP_TARGET_BIN"]), "moveresize")
        self.run([helper, str(wid), str(x), str(y), str(width), str(height)], check=True)

    def activate(self, wid):
        self.run(["xdotool", "windowactivate", "--sync", str(wid)], timeout=10)
        poll(lambda: self.active() == wid, what=f"window {wid:#x} active")

    def key(self, wid, *keys):
        """Keys to a window, after it is active, as a user types them."""
        self.activate(wid)
        self.run(["xdotool", "key", "--delay", "30", *keys], check=True)

    def type(self, wid, text):
        self.activate(wid)
        self.run(["xdotool", "type", "--delay", "30", text], check=True)

    def click(self, wid, x, y, button=1):
        """A click at (x, y) pixels of a window's client area."""
        self.activate(wid)
        self.run(["xdotool", "mousemove", "--window", str(wid), str(x), str(y), "click", str(button)], check=True)

    def click_twips(self, wid, left, top, width, height, y_offset=0):
        self.click(wid, px(left) + px(width) // 2, y_offset + px(top) + px(height) // 2)

    def click_letter_map_button(self, top):
        """The letter map's button whose top, in twips, is `top`."""
        self.click_twips(self.main, BUTTON_LEFT, top, BUTTON_WIDTH, BUTTON_HEIGHT,
                         y_offset=self.menubar_height(self.main))

    def click_first_entry(self, wid, list_twips):
        """A click on entry 0 of a section window's list."""
        self.click(wid, px(list_twips[0]) + 15, px(list_twips[1]) + 6)

    def copy(self, wid, copy_twips):
        """Clicks コピー, answers its message box and returns what another program then pastes."""
        self.click_twips(wid, *copy_twips)
        self.close_message()
        return self.clipboard()

    def close_message(self, text=None):
        """Waits for the modal message box, then presses Return on it, as a user would."""
        box = poll(lambda: self.window(MESSAGE_TITLE), what="message box")
        self.key(box, "Return")
        poll(lambda: self.window(MESSAGE_TITLE) is None, what="message box closed")

    def clipboard(self):
        """What another program reads as UTF-8 text from the CLIPBOARD; None if nothing is owned."""
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-target", "UTF8_STRING"],
                           env=self.env, capture_output=True, timeout=10)
        return r.stdout.decode("utf-8") if r.returncode == 0 else None

    def paste(self, wid, text):
        """`text` put on the CLIPBOARD by another program and pasted with Ctrl+V: whole at once,
        where xdotool types a character outside the keymap by remapping a key, which a loaded
        machine can read as the character before or after."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard", "-target", "UTF8_STRING"],
                       env=self.env, input=text.encode("utf-8"), check=True, timeout=10,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll(lambda: self.clipboard() == text, what="the text on the clipboard")
        self.key(wid, "ctrl+v")

    def clipboard_targets(self):
        """The formats the CLIPBOARD's owner offers, as another program asks for them."""
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-target", "TARGETS"],
                           env=self.env, capture_output=True, timeout=10)
        return r.stdout.decode().split() if r.returncode == 0 else []

    def pixels(self, wid):
        """A window's pixels as the X server holds them, read with xwd, its header left out."""
        raw = subprocess.run(["xwd", "-silent", "-id", str(wid)], env=self.env, capture_output=True,
                             timeout=30, check=True).stdout
        header, colours = struct.unpack_from(">I", raw, 0)[0], struct.unpack_from(">I", raw, 76)[0]
        return raw[header + 12 * colours:]

    def screenshot(self, path, wid="root"):
        self.run(["import", "-window", str(wid), path], timeout=30)

    def menubar_height(self, wid):
        """The main window's client area is the letter map below the menu bar."""
        return self.geometry(wid)[3] - px(6690)


class OneDesktop(unittest.TestCase):
    """A test file's tests share one desktop, `self.d` (one X server), stopped after the last."""

    @classmethod
    def setUpClass(cls):
        cls.d = Desktop()
        cls.addClassCleanup(cls.d.stop)


class DesktopTest(OneDesktop):
    """One desktop, and each test starts the program afresh."""

    def setUp(self):
        self.program = self.d.start()

    def tearDown(self):
        self.d.kill(self.program)
