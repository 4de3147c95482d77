"""Cost of listening: processor time per minute of play and peak memory, Parlavoz beside
daisy-player (Debian's console DAISY player) in the same run, on the Spanish MP3 sample book
(DAISY 2.02) and the corpus's DAISY 3 book, at speeds 100, 200 and 300 %.

Each run starts the player on a copy of the book with no stored place, lets it play 2 s, sets
the speed, and then takes utime+stime from /proc of the player and every process under it over
the window (60 s, or less where the book would end sooner at that speed); memory is the sum of
their VmHWM at the window's end. The AT-SPI bus runs, with a listener registered for the events
a screen reader follows, so that the program's accessibility events are sent as to Orca; the
events it received from Parlavoz are counted per minute.

daisy-player runs as daisy_player_peer.py starts it; where it is not installed or makes no sound
here, Parlavoz runs alone.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/listening_cost.py --program build/parlavoz
Options: --runs N (default 10), --seconds S (the longest window, default 60), --quick (one run
of each, a 3 s window).
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import daisy_player_peer
from daisy_player_peer import process_tree
from measure import ROOT, accessible as ax, allow, desktop_session as ds, quick, recorded_start

SPEEDS = (100, 200, 300)
SETTLE = 2.0
DAISY3 = os.path.join(ROOT, "..", "shared", "corpus", "d3-dontworrybehappy")
# The peer's + raises its speed by a tenth.
PEER_STEP = 10

LISTENER = r"""
import sys, time, pyatspi
def heard(event):
    try:
        application = event.host_application
        if application is not None and application.name.lower() == "parlavoz":
            print(f"{time.monotonic():.3f} {event.type}", flush=True)
    except Exception:
        pass  # from a program that has ended
pyatspi.Registry.registerEventListener(heard, "object:text-changed", "object:text-caret-moved",
    "object:property-change", "object:state-changed", "object:children-changed",
    "object:value-changed", "object:text-selection-changed", "object:visible-data-changed")
print("ready", flush=True)
pyatspi.Registry.start()
"""

# -- processes -------------------------------------------------------------------------------

def cpu_seconds(pids):
    """utime+stime of the processes, with what their ended children left them."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += sum(int(v) for v in fields[11:15])
    return total / os.sysconf("SC_CLK_TCK")


def peak_memory(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as f:
                total += next(int(line.split()[1]) for line in f if line.startswith("VmHWM:")) * 1024
        except (OSError, StopIteration):
            continue
    return total


def measure(pid, seconds):
    """CPU seconds per minute and peak memory of the process tree over the next seconds."""
    before, started = cpu_seconds(process_tree(pid)), time.monotonic()
    time.sleep(seconds)
    pids = process_tree(pid)
    used = cpu_seconds(pids) - before
    return used / (time.monotonic() - started) * 60, peak_memory(pids)


# -- the players -----------------------------------------------------------------------------

def book_length(book):
    return sum(float(subprocess.run(["soxi", "-D", os.path.join(book, name)], capture_output=True, text=True,
                                    check=True).stdout) for name in os.listdir(book) if name.endswith(".mp3"))


def window(length, speed, longest):
    return min(longest, (length - SETTLE - 2) * 100 / speed - 2)


class Listener:
    """Writes each event from Parlavoz to a file, stamped on the monotonic clock."""

    def __init__(self, desktop):
        self.path = os.path.join(desktop.dir, "events.txt")
        self.file = open(self.path, "w")
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", LISTENER], env=desktop.env, text=True,
                                        stdout=self.file)
        ds.wait_for(lambda: os.path.getsize(self.path) > 0, 10, "the AT-SPI listener")

    def between(self, begin, end):
        """Events per minute between the two moments, and how many of each kind; the listener ends."""
        self.process.terminate()
        self.process.wait(10)
        self.file.close()
        kinds = {}
        with open(self.path) as f:
            for line in f:
                stamp, _, kind = line.strip().partition(" ")
                if kind and begin <= float(stamp) <= end:
                    kinds[kind.strip()] = kinds.get(kind.strip(), 0) + 1
        return sum(kinds.values()) / (end - begin) * 60, " ".join(f"{k}={v}" for k, v in sorted(kinds.items()))


def parlavoz_run(desktop, book, speed, seconds):
    desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
    listener = Listener(desktop)
    desktop.start_program(book)
    window_node = ax.main_window(ax.application(desktop.app.pid))
    time.sleep(SETTLE)
    if speed != 100:
        desktop.focus_window()
        desktop.keys(*["F12"] * ((speed - 100) // 5))
        slider = ax.find(window_node, "slider", "Velocidad")
        ds.wait_for(lambda: ax.value(slider)[0] == speed, 10, f"the speed slider to reach {speed}")
        time.sleep(1.0)
    begin = time.monotonic()
    cpu, memory = measure(desktop.app.pid, seconds)
    end = time.monotonic()
    desktop.stop_program()
    events, kinds = listener.between(begin, end)
    return cpu, memory, events, kinds


def peer_start(peer, book):
    """Starts daisy-player as this benchmark runs it (-i, then Enter); the moment it started, or None."""
    started = peer.start(book, "-i")
    if started is not None:
        time.sleep(1.0)
        peer.keys("Enter")
    return started


def peer_run(peer, book, speed, seconds):
    """daisy-player's CPU seconds per minute and peak memory at the speed, or None where it stopped."""
    if peer_start(peer, book) is None:
        peer.stop()
        return None
    time.sleep(SETTLE)
    peer.keys(*["+"] * ((speed - 100) // PEER_STEP))
    time.sleep(1.0)
    if not os.path.exists(f"/proc/{peer.pid}"):
        peer.stop()
        return None
    measured = measure(peer.pid, seconds)
    peer.stop()
    return measured


def usable_peer(desktop, book):
    """A DaisyPlayer when daisy-player plays here, else None (said why)."""
    def plays(peer):
        started, heard = recorded_start(desktop, "peer-check", lambda: peer_start(peer, book), peer.stop, 2.5)
        return started is not None and heard is not None

    return daisy_player_peer.usable(desktop, plays)


# -- figures ---------------------------------------------------------------------------------

def figures(values, unit, scale=1.0, digits=2):
    values = [v * scale for v in values]
    return (f"median {statistics.median(values):.{digits}f} {unit} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f}, n={len(values)})")


def compare(desktop, books, runs, longest, peer):
    """Each book at each speed: Parlavoz's runs, each followed by the peer's where there is one."""
    for label, book in books:
        length = book_length(book)
        for speed in SPEEDS:
            seconds = window(length, speed, longest)
            ours, theirs = [], []
            for run in range(runs):
                cpu, memory, events, kinds = parlavoz_run(desktop, book, speed, seconds)
                ours.append((cpu, memory, events))
                print(f"{label}, {speed} %, run {run + 1}: Parlavoz {cpu:.2f} s/min, {memory / 2**20:.1f} MiB, "
                      f"{events:.0f} AT-SPI events/min ({kinds})", flush=True)
                if peer is not None:
                    measured = peer_run(peer, book, speed, seconds)
                    if measured is None:
                        ds.fail(f"daisy-player stopped during {label} at {speed} %")
                    theirs.append(measured)
                    print(f"{label}, {speed} %, run {run + 1}: daisy-player {measured[0]:.2f} s/min, "
                          f"{measured[1] / 2**20:.1f} MiB", flush=True)
            head = f"{label} at {speed} % over {seconds:.0f} s:"
            print(f"{head} Parlavoz CPU {figures([o[0] for o in ours], 's/min')}, peak memory "
                  f"{figures([o[1] for o in ours], 'MiB', 1 / 2**20, 1)}, AT-SPI events "
                  f"{figures([o[2] for o in ours], '/min', digits=0)}")
            if theirs:
                print(f"{head} daisy-player CPU {figures([t[0] for t in theirs], 's/min')}, peak memory "
                      f"{figures([t[1] for t in theirs], 'MiB', 1 / 2**20, 1)}")



def bench(desktop, rest):
    short = quick(rest)
    runs = 1 if short else int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 10
    longest = 3.0 if short else float(rest[rest.index("--seconds") + 1]) if "--seconds" in rest else 60.0
    allow(170 if short else 6 * 3600)
    subprocess.run(["bash", os.path.join(ROOT, "tools/sample_book/generate.sh"), desktop.dir], check=True,
                   stdout=subprocess.DEVNULL)
    books = [("Spanish DAISY 2.02 (MP3 sample book)", os.path.join(desktop.dir, "libro"))]
    daisy3 = os.path.join(desktop.dir, "daisy3")
    shutil.copytree(os.path.abspath(DAISY3), daisy3)
    books.append(("DAISY 3 (d3-dontworrybehappy)", daisy3))
    desktop.start_display()
    desktop.start_sound()
    peer = usable_peer(desktop, books[0][1])
    try:
        compare(desktop, books, runs, longest, peer)
    finally:
        # The tmux server is no child of the desktop's: it would outlive it.
        if peer is not None:
            peer.close()


if __name__ == "__main__":
    sys.exit(ds.run(bench))
