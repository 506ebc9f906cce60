"""A desktop with ibus and Mozc, for typing through an input method from outside.

Mozc will not run as root, so when the tests run as root (CI) the whole desktop (X server,
session bus, openbox, ibus and the program) runs as `nobody`, in a HOME of its own; a normal
user runs it as themself. Every step waits by polling.
"""
import os
import pwd
import re
import shutil
import subprocess
import tempfile

from harness import end, poll, start_xvfb

MOZC_ENGINE = "/usr/lib/ibus-mozc/ibus-engine-mozc"
# For a Mozc whose engines have no composition mode of their own (Debian 12's): the file
# replaces Mozc's defaults whole, so without its engine entry ibus lists no Mozc.
MOZC_CONFIG = """engines {
  name: "mozc-jp"
  longname: "Mozc"
  layout: "default"
  layout_variant: ""
  layout_option: ""
  rank: 80
}
active_on_launch: True
"""


def unprivileged():
    """(uid, gid, prefix): who runs the desktop, and what runs a command as them."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid(), []
    nobody = pwd.getpwnam("nobody")
    return nobody.pw_uid, nobody.pw_gid, ["setpriv", f"--reuid={nobody.pw_uid}",
                                          f"--regid={nobody.pw_gid}", "--clear-groups", "--"]


class ImeDesktop:
    def __init__(self, locale="C.UTF-8", extra_env=None):
        self.uid, self.gid, self.prefix = unprivileged()
        self.tmp = tempfile.mkdtemp(prefix="tsuzuripo-ime-")
        os.chmod(self.tmp, 0o700)
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        for path in (home, runtime, os.path.join(home, ".config", "mozc")):
            os.makedirs(path, mode=0o700)
        # A later Mozc (Debian 13's) ignores active_on_launch and offers "mozc-on", which starts
        # in hiragana by itself.
        listed = subprocess.run([MOZC_ENGINE, "--xml"], capture_output=True, text=True,
                                env={"HOME": home, "PATH": "/usr/bin:/bin"}).stdout
        self.engine = "mozc-on" if "<name>mozc-on</name>" in listed else "mozc-jp"
        if self.engine == "mozc-jp":
            with open(os.path.join(home, ".config", "mozc", "ibus_config.textproto"), "w") as f:
                f.write(MOZC_CONFIG)
        for root, dirs, files in os.walk(self.tmp):
            for name in [root, *(os.path.join(root, n) for n in dirs + files)]:
                os.chown(name, self.uid, self.gid)
        self.home = home
        locale_path = self.make_locale(locale)
        self.env = {
            "PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "LANG": locale, "LC_ALL": locale,
            "QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus", "GTK_IM_MODULE": "ibus",
            "QT_ACCESSIBILITY": "0", "NO_AT_BRIDGE": "1", "TZ": "Asia/Tokyo",
        }
        if locale_path:
            self.env["LOCPATH"] = locale_path
        self.env.update(extra_env or {})
        self.processes = []
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def make_locale(self, locale):
        """The folder of a locale the system lacks, made here with localedef; None if it has it."""
        have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        if locale.lower().replace("-", "") in {n.lower() for n in have}:
            return None
        folder = os.path.join(self.tmp, "locale")
        os.mkdir(folder)
        name, charset = locale.split(".")
        subprocess.run(["localedef", "-i", name, "-f", charset.upper().replace("UTF8", "UTF-8"),
                        os.path.join(folder, locale)], check=True, capture_output=True)
        return folder

    def reachable(self, path):
        """`path` (a file or folder), or a copy of it in this desktop when its user cannot read it where it is
        (root's build in a folder only root may enter)."""
        if not self.prefix or self.run(["test", "-r", path]).returncode == 0:
            return path
        folder = os.path.join(self.tmp, "copies")
        os.makedirs(folder, exist_ok=True)
        os.chown(folder, self.uid, self.gid)
        copy = os.path.join(folder, os.path.basename(path))
        if os.path.isdir(path):
            shutil.copytree(path, copy, ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copy2(path, copy)
        for root, dirs, files in os.walk(copy):
            for name in [root, *(os.path.join(root, n) for n in files)]:
                os.chown(name, self.uid, self.gid)
        return copy

    def popen(self, argv, **kw):
        kw.setdefault("stdout", subprocess.DEVNULL)
        kw.setdefault("stderr", subprocess.DEVNULL)
        p = subprocess.Popen([*self.prefix, *argv], env=kw.pop("env", self.env), **kw)
        self.processes.append(p)
        return p

    def run(self, argv, timeout=20, check=False):
        return subprocess.run([*self.prefix, *argv], env=self.env, capture_output=True, text=True,
                              timeout=timeout, check=check)

    def _start(self):
        bus = self.popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        _, self.env["DISPLAY"] = start_xvfb(self.popen)

        ready = os.path.join(self.tmp, "home", "wm-ready")
        wm = self.popen(["openbox", "--sm-disable", "--startup", f"touch {ready}"])
        poll(lambda: os.path.exists(ready) or wm.poll() is not None, timeout=30, what="openbox ready")
        if wm.poll() is not None:
            raise RuntimeError(f"openbox ended with {wm.returncode}")

        # The engine list is read from a cache written once here, not found by the daemon.
        self.run(["ibus", "write-cache"], timeout=60, check=True)
        # Kept as a child, so that it ends with the desktop. No panel: candidates are not read.
        self.ibus = self.popen(["ibus-daemon", "--xim", "--replace", "--panel=disable"])
        poll(lambda: self.run(["ibus", "address"]).stdout.strip().startswith("unix:")
             or self.ibus.poll() is not None, timeout=60, what="ibus-daemon on its bus")
        if self.ibus.poll() is not None:
            raise RuntimeError(f"ibus-daemon ended with {self.ibus.returncode}")

        def engine_is_mozc():
            if self.run(["ibus", "engine"]).stdout.strip() == self.engine:
                return True
            self.run(["ibus", "engine", self.engine])
            return False
        poll(engine_is_mozc, timeout=60, interval=0.2, what=f"ibus engine {self.engine}")

    def started_here(self):
        """Processes still running with this desktop's HOME."""
        mark = f"HOME={self.home}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if mark in f.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                end(p)
        # Mozc's engine starts a server that detaches; it is known by the HOME it was given.
        for pid in self.started_here():
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.tmp, ignore_errors=True)


def text_of(strings):
    """The text of an IBusText among a message's strings."""
    return next((s for s in strings[1:] if s not in ("IBusAttrList", "IBusAttribute")), "")


# What the daemon says to the program goes to the program's input context.
CLIENT = "org.freedesktop.IBus.InputContext"


class Traffic:
    """What passes on ibus's bus, as dbus-monitor prints it."""

    def __init__(self, desktop):
        self.path = os.path.join(desktop.tmp, "ibus-traffic.log")
        address = desktop.run(["ibus", "address"]).stdout.strip()
        with open(self.path, "w") as out:
            os.chown(self.path, desktop.uid, desktop.gid)
            # Line-buffered, so that what it has seen is in the file when the test reads it.
            self.process = desktop.popen(["stdbuf", "-oL", "dbus-monitor", "--address", address],
                                         stdout=out)
        # The monitor is listening once it prints a question asked after it started.
        poll(lambda: desktop.run(["ibus", "engine"]) and "GlobalEngine" in self.text(),
             what="dbus-monitor listening")

    def text(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def messages(self):
        """[(member, interface, [strings], [booleans])], in order. ibus 1.5.32 and later tell the
        program of its preedit with UpdatePreeditTextWithMode: it counts as UpdatePreeditText."""
        found = []
        for block in re.split(r"\n(?=(?:signal|method call|method return|error) )", self.text()):
            head = re.search(r"interface=([\w.]+); member=(\w+)", block.split("\n", 1)[0])
            if head:
                member = head.group(2).removesuffix("WithMode")
                found.append((member, head.group(1), re.findall(r'string "(.*)"', block),
                              re.findall(r"boolean (true|false)", block)))
        return found

    def to_client(self, member):
        """The text of each `member` signal the daemon sent to the program, in order. They are
        known by the program's input context they go to, since the daemon's sender name
        differs between ibus versions."""
        return [text_of(strings) for m, interface, strings, _ in self.messages()
                if m == member and interface == CLIENT]

    def preedit(self):
        """The program's preedit as ibus last showed it ("" when hidden)."""
        shown = ""
        for member, interface, strings, flags in self.messages():
            if interface != CLIENT:
                continue
            if member == "UpdatePreeditText":
                shown = text_of(strings) if flags[-1:] == ["true"] else ""
            elif member == "HidePreeditText":
                shown = ""
        return shown
