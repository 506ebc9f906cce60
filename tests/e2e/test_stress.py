"""The single-instance rule and the start-up checks under faults, against the real program."""
import itertools
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import unittest

from harness import PROGRAM, Desktop, poll
from test_pad import PAD

TRIALS = 20
STARTS = 20


class StressTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.d = Desktop(authority=True)

    @classmethod
    def tearDownClass(cls):
        cls.d.stop()

    def tearDown(self):
        self.forget()
        poll(lambda: not self.d.clients(), what="no windows left")

    def forget(self):
        # Their pipes closed too: Python 3.13 warns of every one left open.
        for p in self.d.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
            for pipe in (p.stdout, p.stderr):
                if pipe:
                    pipe.close()
        self.d.processes.clear()

    def spawn(self, env=None, argv=None, stdin=None):
        e = dict(self.d.env)
        e.update(env or {})
        p = subprocess.Popen(argv or [PROGRAM], env=e, stdin=stdin, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        self.d.processes.append(p)
        return p

    def main_windows(self):
        return self.d.windows_named("ツヅリポ")

    def stderr_after_kill(self, p):
        p.kill()
        _, err = p.communicate(timeout=10)
        return err.decode()

    def test_simultaneous_starts_leave_exactly_one(self):
        for trial in range(TRIALS):
            with self.subTest(trial=trial):
                # Each start waits for the end of one shared pipe, so all twenty go for the lock
                # at the same moment.
                gate, opener = os.pipe()
                starts = [self.spawn(argv=["sh", "-c", 'cat >/dev/null; exec "$0"', PROGRAM], stdin=gate)
                          for _ in range(STARTS)]
                os.close(gate)
                os.close(opener)
                poll(lambda: sum(p.poll() is not None for p in starts) >= STARTS - 1, timeout=30,
                     what="the second starts to end")
                survivors = [p for p in starts if p.poll() is None]
                self.assertEqual(len(survivors), 1)
                for p in starts:
                    if p is not survivors[0]:
                        out, err = p.communicate()
                        self.assertEqual((p.returncode, out, err), (0, b"", b""))
                windows = poll(self.main_windows, timeout=30, what="the one main window")
                self.assertEqual(len(windows), 1)
                # However the running one ends, the next start must succeed.
                survivor = survivors[0]
                survivor.send_signal(signal.SIGKILL if trial % 2 == 0 else signal.SIGTERM)
                survivor.wait()
                poll(lambda: not self.d.clients(), what="no windows left")
                self.forget()

    def test_runtime_directory_faults_are_silent_and_still_one_instance(self):
        base = tempfile.mkdtemp(prefix="tsuzuripo-runtime-", dir=self.d.tmp)
        open_dir = os.path.join(base, "open")
        os.mkdir(open_dir, 0o755)
        os.chmod(open_dir, 0o755)
        others = os.path.join(base, "others")
        os.mkdir(others, 0o700)
        if os.geteuid() == 0:
            os.chown(others, 65534, 65534)
        cases = {
            "unset": None,
            "missing": os.path.join(base, "missing"),
            "wrong mode": open_dir,
            "relative": "runtime",
        }
        if os.geteuid() == 0:
            cases["wrong owner"] = others
        for case, value in cases.items():
            with self.subTest(case=case):
                tmpdir = tempfile.mkdtemp(prefix="tmp-", dir=base)  # the fallback's home
                env = {"TMPDIR": tmpdir}
                e = dict(self.d.env, **env)
                if value is None:
                    e.pop("XDG_RUNTIME_DIR")
                else:
                    e["XDG_RUNTIME_DIR"] = value
                first = subprocess.Popen([PROGRAM], env=e, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.d.processes.append(first)
                poll(self.main_windows, timeout=30, what="main window")
                second = subprocess.run([PROGRAM], env=e, capture_output=True, timeout=30)
                self.assertEqual((second.returncode, second.stdout, second.stderr), (0, b"", b""))
                self.assertEqual(len(self.main_windows()), 1)
                self.assertIsNone(first.poll())
                self.assertEqual(self.stderr_after_kill(first), "")
                poll(lambda: not self.d.clients(), what="no windows left")
                lock = os.path.join(tmpdir, f"tsuzuripo-{os.geteuid()}")
                self.assertEqual(stat.S_IMODE(os.lstat(lock).st_mode), 0o700)

    def test_starts_when_no_lock_can_be_made(self):
        env = {"TMPDIR": os.path.join(self.d.tmp, "no/such/dir")}
        e = dict(self.d.env, **env)
        e.pop("XDG_RUNTIME_DIR")
        first = subprocess.Popen([PROGRAM], env=e, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.d.processes.append(first)
        poll(self.main_windows, timeout=30, what="main window")
        self.assertIsNone(first.poll())

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"), "needs root to be a second user")
    def test_second_user_is_not_blocked(self):
        first = self.spawn()
        poll(self.main_windows, timeout=30, what="the first user's window")
        # The second user: its own home, temp dir, X authority and copy of the program.
        home = tempfile.mkdtemp(prefix="tsuzuripo-nobody-")
        try:
            os.chmod(home, 0o700)
            program = os.path.join(home, "tsuzuripo")
            shutil.copy(PROGRAM, program)
            auth = self.d.authority_file(os.path.join(home, "xauthority"))
            for path in (home, program, auth):
                os.chown(path, 65534, 65534)
            env = ["env", "-i", f"DISPLAY={self.d.env['DISPLAY']}", f"XAUTHORITY={auth}",
                   f"HOME={home}", f"TMPDIR={home}", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin",
                   # the first user's bus turns the second away at once, rather than have Qt
                   # start a bus of its own through the X display
                   f"DBUS_SESSION_BUS_ADDRESS={self.d.env['DBUS_SESSION_BUS_ADDRESS']}"]
            # setpriv execs rather than forks, so killing it ends the second user's program.
            other = subprocess.Popen(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                      *env, program],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.d.processes.append(other)
            poll(lambda: len(self.main_windows()) == 2, timeout=30, what="the second user's window")
            self.assertIsNone(first.poll())
            self.assertIsNone(other.poll())
        finally:
            for p in self.d.processes:
                if p.poll() is None:
                    p.kill()
                    p.wait()
            shutil.rmtree(home, ignore_errors=True)

    def test_without_a_display_one_line_and_failure(self):
        # Parallel test files start servers from :0 upwards, so a display next to ours may be
        # served by the time the program looks; take one far above them that has no lock.
        number = next(n for n in range(5000 + os.getpid() % 1000, 7000)
                      if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        dead = f":{number}"
        cases = {
            "no display at all": {},
            "a display nobody serves": {"DISPLAY": dead},
            "xcb chosen, no server": {"DISPLAY": dead, "QT_QPA_PLATFORM": "xcb"},
            "wayland chosen, no compositor": {"QT_QPA_PLATFORM": "wayland"},
        }
        for (case, extra), program in itertools.product(cases.items(), (PROGRAM, PAD)):
            with self.subTest(case=case, program=os.path.basename(program)):
                env = {k: v for k, v in self.d.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                env.update(extra)
                r = subprocess.run([program], env=env, capture_output=True, text=True, timeout=30)
                self.assertEqual(r.returncode, 1)  # an exit, not a signal: no abort, no core
                lines = r.stderr.splitlines()
                self.assertEqual(len(lines), 1, r.stderr)
                self.assertIn("グラフィカルなデスクトップ", lines[0])
                self.assertTrue(lines[0].startswith(os.path.basename(program) + ":"), lines[0])
                self.assertEqual(r.stdout, "")


if __name__ == "__main__":
    unittest.main()
