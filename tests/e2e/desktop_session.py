"""A private desktop for one end-to-end test: Xvfb, a PulseAudio server with a null sink,
a recorder on the sink's monitor and the program itself. The D-Bus session bus comes from
dbus-run-session around the test. Everything started here is ended by its PID."""

import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

SAMPLE_RATE = 44100  # the null sink's own rate: the recording is not resampled
SINK = "e2e"
HERE = os.path.dirname(os.path.abspath(__file__))
PULSE_SCRIPT = os.path.join(HERE, "..", "support", "pulse_server.sh")

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A test killed by its runner's timeout must not leave servers behind.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _screen_managed(display):
    """Whether a window manager holds screen 0's manager selection (WM_S0)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        return False
    try:
        return x11.XGetSelectionOwner(connection, x11.XInternAtom(connection, b"WM_S0", 0)) != 0
    finally:
        x11.XCloseDisplay(connection)


class TestFailure(Exception):
    pass


def fail(message):
    raise TestFailure(message)


def log(message):
    print(message, flush=True)


def wait_for(predicate, timeout, what, interval=0.02):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


class HeardClock:
    """When each sample of the recording was heard, on time.monotonic()'s clock.

    The null sink plays in step with the system's clock, so sample i of its monitor's recording
    is heard at origin + i / rate. The file's end is no moment of hearing: the sink mixes up to
    its latency ahead of what it counts as played, handing that to the monitor at once, and the
    recorder is handed the sound in pieces of its own latency. So each look bounds the origin:
    with k samples in the file at a moment and the sink reporting latency x just after, at least
    k - x * rate samples had been played, and origin <= moment - k / rate + x. The least bound
    of the looks is the origin, to a few ms: some look falls just after the recorder was handed
    all that had been mixed. A rewind of the sink (a stream starting) may hand the recorder
    sound again and so shift the recording from there on (130 ms has been seen at 200 ms); the
    least is therefore taken over the looks from just before the moment asked about until the
    recorder has surely been handed its sound (twice its latency). Looks are taken every 40 ms
    on a thread of their own while the clock runs."""

    def __init__(self, desktop, path, latency, rate=SAMPLE_RATE):
        import threading
        self.desktop, self.path, self.rate = desktop, path, rate
        self.window = (-0.2, 2 * latency + 0.3)
        self.looks = []  # (moment, bound on the origin)
        self.running = True
        self.thread = threading.Thread(target=self._look, daemon=True)
        self.thread.start()

    def _look(self):
        while self.running:
            k = os.path.getsize(self.path) // 2
            x = self.desktop.sink_latency()
            if x is not None:
                now = time.monotonic()
                self.looks.append((now, now - k / self.rate + x))
            time.sleep(0.04)

    def stop(self):
        self.running = False
        self.thread.join()

    def origin(self, near=None):
        looks = list(self.looks)
        if near is not None:
            looks = [look for look in looks if self.window[0] <= look[0] - near <= self.window[1]] or looks
        if not looks:
            fail("no look at the recording and the sink's latency was taken")
        return min(bound for _, bound in looks)

    def moment_of(self, seconds):
        """The moment the recording's sound at that many seconds in was heard."""
        return self.origin(self.origin() + seconds) + seconds

    def seconds_at(self, moment):
        """How far into the recording the sound heard at the moment lies."""
        return moment - self.origin(moment)


class Desktop:
    def __init__(self, program):
        self.program = program
        self.dir = tempfile.mkdtemp(prefix="parlavoz-e2e-")
        self.config = os.path.join(self.dir, "config")
        os.makedirs(self.config)
        self.processes = []  # (name, Popen), ended in reverse order
        self.pulse_pid = None
        self.env = dict(os.environ)
        self.env.update({
            "XDG_CONFIG_HOME": self.config,
            "XDG_RUNTIME_DIR": self.dir,
            "HOME": self.dir,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
            "LANG": "C.UTF-8",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            fail("no D-Bus session bus: run the test under dbus-run-session")

    # -- servers ---------------------------------------------------------------------------

    def _start(self, name, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, preexec_fn=_die_with_parent, **kwargs)
        self.processes.append((name, process))
        return process

    def _session_call(self, *call):
        r = subprocess.run(["dbus-send", "--session", "--print-reply=literal", *call], env=self.env,
                           capture_output=True, text=True)
        return r.stdout.strip() if r.returncode == 0 else ""

    def start_accessibility(self):
        """Starts the AT-SPI bus (its launcher on the session bus, the registry daemon on the
        accessibility bus) as a desktop session does at login, with no screen reader attached.
        Started on demand instead, the bus would take the session bus's environment and so a
        socket path every test desktop of the user shares: a program started later could join
        another test's bus. The launcher is ended with the desktop and takes the bus with it."""
        self._start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Asked before the launcher owns its name, the session bus would start a second one.
        wait_for(lambda: self._session_call("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus.NameHasOwner",
                                            "string:org.a11y.Bus").endswith("true"),
                 10, "the AT-SPI bus launcher")
        address = self._session_call("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        if not address:
            fail("the AT-SPI bus has no address")
        # The registry daemon starts on its first call; a program started later finds it waiting.
        r = subprocess.run(["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.a11y.atspi.Registry",
                            "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer.Ping"], env=self.env,
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"the AT-SPI registry did not start: {r.stderr.strip()}")
        return address

    def start_display(self, accessibility=True):
        """Xvfb and, unless told not to, the desktop's own AT-SPI bus."""
        read_end, write_end = os.pipe()
        self._start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        if accessibility:
            self.start_accessibility()

    def start_window_manager(self):
        """Openbox on the display, so that windows are activated and given the keyboard as on
        a user's desktop, and lose them as there. Its own configuration, not the user's."""
        self._start("openbox", ["openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A window mapped before the manager owns the screen would be managed by nobody.
        wait_for(lambda: _screen_managed(self.env["DISPLAY"]), 10, "the window manager", interval=0.1)

    def start_sound(self):
        """The shared private PulseAudio server; the program's default sink is its null sink."""
        r = subprocess.run(["bash", PULSE_SCRIPT, "start", os.path.join(self.dir, "pulse"), SINK],
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail(f"the PulseAudio server did not start: {r.stderr.strip()}")
        values = dict(line.split("=", 1) for line in r.stdout.split())
        self.pulse_pid = values["PULSE_PID"]
        self.env["PULSE_SERVER"] = values["PULSE_SERVER"]

    def start_recording(self, name="recording.raw", latency_ms=5):
        """Records the sink's monitor as 16-bit mono; returns the path of the raw file. The
        recorder's latency becomes the sink's own when no other client asks for less, so a
        large one stands for a slow output (a Bluetooth headset: 150-300 ms)."""
        path = os.path.join(self.dir, name)
        self.recorder = self._start("parecord", [
            "parecord", f"--device={SINK}.monitor", "--raw", "--format=s16le", f"--rate={SAMPLE_RATE}",
            "--channels=1", f"--latency-msec={latency_ms}", path])
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > SAMPLE_RATE // 10, 10,
                 "the recorder to deliver sound")
        return path

    def stop_recording(self):
        """Stops the recorder; returns the monotonic time at which it stopped."""
        self.recorder.send_signal(signal.SIGINT)
        self.recorder.wait(10)
        return time.monotonic()

    def sink_latency(self):
        """The sink's latency now, in seconds, as PulseAudio reports it: how far the sound it
        has mixed (and so handed to its monitor) runs ahead of the sound it counts as played."""
        r = subprocess.run(["pactl", "list", "sinks"], env=self.env, capture_output=True, text=True)
        for line in r.stdout.splitlines():
            words = line.split()
            if words[:1] == ["Latency:"] and len(words) > 1 and words[1].lstrip("-").isdigit():
                return int(words[1]) / 1e6
        return None

    # -- the program -----------------------------------------------------------------------

    def start_program(self, *args):
        log_path = os.path.join(self.dir, "parlavoz.log")
        self.program_log = open(log_path, "ab")
        self.started = time.monotonic()
        self.app = self._start("parlavoz", [self.program, *args], stdout=self.program_log,
                               stderr=subprocess.STDOUT)
        return self.app

    def wait_program_exit(self, timeout=15):
        try:
            code = self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            fail(f"the program did not end within {timeout} s after its window was closed")
        self.processes = [(n, p) for n, p in self.processes if p is not self.app]
        return code

    def stop_program(self):
        """Ends the program by its PID without waiting for its window to close."""
        self.app.terminate()
        try:
            self.app.wait(10)
        except subprocess.TimeoutExpired:
            self.app.kill()
            self.app.wait()
        self.processes = [(n, p) for n, p in self.processes if p is not self.app]

    def program_output(self):
        try:
            with open(os.path.join(self.dir, "parlavoz.log"), errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    def keys(self, *names):
        """Types keys with xdotool (names as xdotool spells them: p, shift+p, ctrl+m, F12)."""
        argv = ["xdotool", "key", "--clearmodifiers", "--delay", "30", *names]
        subprocess.run(argv, env=self.env, check=True)

    def act(self, actions, pause):
        """Keys as xdotool names them, and ("type", text) to type a text, each followed by a pause
        (seconds) for the program and the screen reader."""
        for action in actions:
            if isinstance(action, tuple):
                subprocess.run(["xdotool", "type", "--delay", "30", action[1]], env=self.env, check=True)
            else:
                self.keys(action)
            time.sleep(pause)

    def focus_window(self, title="Parlavoz"):
        """Gives the keyboard focus to the program's window (there is no window manager)."""
        def find():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid),
                                "--name", f"^{title}$"], env=self.env, capture_output=True, text=True)
            ids = r.stdout.split()
            return ids[0] if ids else None
        window = wait_for(find, 20, f"a visible window titled «{title}»", interval=0.05)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.env, check=False,
                       capture_output=True)
        subprocess.run(["xdotool", "mousemove", "--window", window, "5", "5"], env=self.env, check=False)
        return window

    # -- the end ---------------------------------------------------------------------------

    def close(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes = []
        if self.pulse_pid:
            subprocess.run(["bash", PULSE_SCRIPT, "stop", self.pulse_pid])
            self.pulse_pid = None


def _over_time(*_):
    raise TestFailure("the test ran over its time")


def run(test):
    """Runs test(desktop, args) with a desktop that is always taken down; exit 0 on success."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args, rest = parser.parse_known_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    signal.signal(signal.SIGALRM, _over_time)
    # Below the runner's timeout, so the desktop is still taken down and the output says why.
    signal.alarm(170)
    if not os.access(args.program, os.X_OK):
        print(f"FAIL: {args.program} is not an executable program")
        return 1
    desktop = Desktop(args.program)
    try:
        test(desktop, rest)
        print("PASS")
        return 0
    except TestFailure as failure:
        print(f"FAIL: {failure}")
        output = desktop.program_output()
        if output:
            print("--- program output (end) ---\n" + output)
        return 1
    finally:
        desktop.close()
        if not args.keep:
            # A book copied from the read-only corpus keeps its folders' modes, which stop rm for
            # anyone but root.
            subprocess.run(["chmod", "-R", "u+w", desktop.dir])
            subprocess.run(["rm", "-rf", desktop.dir])
        else:
            print(f"kept {desktop.dir}")
