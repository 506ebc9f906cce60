"""A Wayland session: a headless weston with XWayland. The program goes to XWayland, which its
on-top toggle needs, unless the user chose a platform with QT_QPA_PLATFORM."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import PROGRAM, SessionBus, poll

X11_SOCKETS = "/tmp/.X11-unix"


class WaylandSessionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runtime = tempfile.mkdtemp(prefix="tsuzuripo-wayland-")
        os.chmod(cls.runtime, 0o700)
        cls.log = os.path.join(cls.runtime, "weston.log")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = cls.runtime
        # Weston (10 and 14 alike) crashes when it cannot bind XWayland's socket there. A booted
        # system makes the folder; a bare root, before any X server ran, may not have it yet.
        if not os.path.isdir(X11_SOCKETS) and os.geteuid() == 0:
            os.makedirs(X11_SOCKETS, exist_ok=True)
            os.chmod(X11_SOCKETS, 0o1777)
        cls.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=wayland-tsuzuripo", "--xwayland",
             "--idle-time=0", f"--log={cls.log}"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def xwayland_display():
            log = open(cls.log).read() if os.path.exists(cls.log) else ""
            m = re.search(r"xserver listening on display (:\d+)", log)
            return m.group(1) if m else cls.weston.poll() is not None

        cls.display = poll(xwayland_display, timeout=30, what="weston with XWayland")
        if cls.display is True:
            log = open(cls.log).read() if os.path.exists(cls.log) else ""
            raise RuntimeError(f"weston ended with {cls.weston.returncode}:\n{log[-2000:]}")
        cls.bus = SessionBus(env)
        cls.env = dict(env, WAYLAND_DISPLAY="wayland-tsuzuripo", DISPLAY=cls.display,
                       XDG_SESSION_TYPE="wayland", LC_ALL="C.UTF-8", HOME=cls.runtime,
                       DBUS_SESSION_BUS_ADDRESS=cls.bus.address)
        cls.env.pop("QT_QPA_PLATFORM", None)

    @classmethod
    def tearDownClass(cls):
        cls.bus.stop()
        cls.weston.terminate()
        cls.weston.wait(10)
        shutil.rmtree(cls.runtime, ignore_errors=True)

    def x11_windows_named(self, name):
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True,
                              text=True, timeout=10).stdout
        return tree.count(f'"{name}"')

    def start(self, **extra):
        p = subprocess.Popen([PROGRAM], env=dict(self.env, **extra), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.addCleanup(lambda: (p.kill(), p.wait()))
        return p

    def test_runs_on_xwayland_in_a_wayland_session(self):
        p = self.start()
        poll(lambda: self.x11_windows_named("ツヅリポ") == 1, timeout=30, what="the letter map on XWayland")
        self.assertIsNone(p.poll())

    def libraries(self, p):
        with open(f"/proc/{p.pid}/maps") as maps:
            return maps.read()

    def test_the_users_choice_of_platform_holds(self):
        p = self.start(QT_QPA_PLATFORM="wayland")
        # Native on Wayland: Qt's Wayland client is loaded, its X11 one never is.
        poll(lambda: "libQt6WaylandClient" in self.libraries(p), timeout=30, what="the Wayland client")
        poll(lambda: "libqwayland" in self.libraries(p), timeout=30, what="the Wayland plugin")
        self.assertNotIn("libQt6XcbQpa", self.libraries(p))
        self.assertEqual(self.x11_windows_named("ツヅリポ"), 0)
        self.assertIsNone(p.poll())

if __name__ == "__main__":
    unittest.main()
