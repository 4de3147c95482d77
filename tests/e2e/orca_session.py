"""The Orca screen reader on a test's private desktop, and what it sends to speech.

Orca is started through its own modules, not /usr/bin/orca: that launcher refuses to start
while any other Orca of the same user runs on the machine (and --replace would kill them).
It runs on the test's D-Bus session and AT-SPI bus, with its own preferences and its own
speech-dispatcher (under the desktop's XDG_RUNTIME_DIR), and is ended by its PID. What Orca
speaks is read from its debug log, whatever the speech output module does with it."""

import os
import re
import signal
import subprocess
import time

from desktop_session import TestFailure, _die_with_parent, fail, log, wait_for

# Orca's own start-up, less the check for other Orcas of this user.
_LAUNCH = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[2], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""
_READY = "ORCA: Starting ATSPI registry."
# "SPEECH OUTPUT: 'text'" and the voice: "{...}", " voice=NAME{...}", or for a key echo its
# locking state and " {...}".
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:\{.*\}| [A-Z ]*\{.*\})?$")


class Orca:
    def __init__(self, desktop):
        """Starts Orca on the desktop, whose display and AT-SPI bus must already run, and
        waits until it listens to the bus."""
        self.desktop = desktop
        self.log_path = os.path.join(desktop.dir, "orca-debug.out")
        prefs = os.path.join(desktop.dir, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        env = dict(desktop.env, GSETTINGS_BACKEND="memory")
        # Orca has been seen to end at its very start (SIGTRAP) once and start the next time.
        for attempt in (1, 2):
            self.process = subprocess.Popen(["/usr/bin/python3", "-c", _LAUNCH, self.log_path, prefs], env=env,
                                            preexec_fn=_die_with_parent, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            wait_for(lambda: self.process.poll() is not None or _READY in self._read(), 30, "Orca to start")
            if self.process.poll() is None:
                return
            log(f"Orca ended at start-up with {self.process.returncode} (attempt {attempt})")
        fail(f"Orca ended at start-up with {self.process.returncode}: {self._read()[-1500:]}")

    def _read(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def _spoken(self):
        out = []
        for line in self._read().splitlines():
            found = _SPOKEN.search(line)
            if found:
                out.append(found.group(1))
        return out

    def mark(self):
        """A place in what Orca has spoken so far."""
        return len(self._spoken())

    def spoken_since(self, mark):
        """The texts Orca sent to speech after the mark, in order."""
        return self._spoken()[mark:]

    def wait_spoken(self, mark, predicate, timeout, what):
        """Waits until a text spoken after the mark satisfies predicate; returns it."""
        try:
            return wait_for(lambda: next((t for t in self.spoken_since(mark) if predicate(t)), None),
                            timeout, what, interval=0.05)
        except TestFailure:
            fail(f"{what}: Orca said {self.spoken_since(mark)}")

    def answer(self, *keys, settle=0.8):
        """Types the keys on the desktop, waits for Orca to say something more than their
        echo, lets it finish, and returns what it said since the first key."""
        mark = self.mark()
        self.desktop.keys(*keys)
        self.wait_spoken(mark, lambda t: t.strip() and not t.endswith(" "), 5, f"Orca to answer {keys}")
        time.sleep(settle)
        return self.spoken_since(mark)

    def wait_book_announced(self, mark, book, heading, timeout):
        """Waits until the book and its heading have been said after the mark: both by the
        program, or the book by the program and the heading by Orca itself, as the tree that
        already has the focus shows it (which comes first depends on when the window is up)."""
        def said():
            spoken = self.spoken_since(mark)
            together = any(f"{book}. {heading}" in t for t in spoken)
            apart = any(t.startswith(book) for t in spoken) and any(t.startswith(heading) for t in spoken)
            return together or apart
        try:
            wait_for(said, timeout, f"Orca to announce the book «{book}» at «{heading}»", interval=0.05)
        except TestFailure:
            fail(f"Orca to announce the book «{book}» at «{heading}»: Orca said {self.spoken_since(mark)}")

    def stop(self):
        """Ends Orca, then the speech-dispatcher it started for this desktop."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        pid_file = os.path.join(self.desktop.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid",
                                "speech-dispatcher.pid")
        try:
            with open(pid_file) as f:
                os.kill(int(f.read().strip()), signal.SIGTERM)
        except (OSError, ValueError):
            pass
