"""Cold start to sound: from starting the program on the Spanish MP3 sample book with an empty
settings store (so the book opens at its start) to the first audio sample at the PulseAudio
sink, 10 runs without the AT-SPI bus and 10 with it (bus launcher and registry daemon running
on the session bus, no screen reader attached).

With the bus, each run of Parlavoz is followed by one of daisy-player (Debian's console DAISY
player) on the same book, with a new home, in a terminal, to its first sample at the same sink,
when it is installed and plays here (else Parlavoz runs alone). The first sound is the first
sample above silence for both, so the clip's own leading silence counts for both.

Parlavoz's runs also stamp the phases the first sound waits for (the program's `parlavoz.start`
logging category, on the monotonic clock): each is shown as its median from the start.

Run (Debian's python3, a D-Bus session of its own):
    dbus-run-session -- /usr/bin/python3 bench/e2e/cold_start_mp3.py --program build/parlavoz
Another DAISY 2.02 book with MP3 audio, measured on a copy: --book FOLDER. --runs N (default
10); --quick: one run of each.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import daisy_player_peer
from measure import ROOT, desktop_session as ds, first_sound_after_start, quick, recorded_start, summary
from startup_to_sound import leading_silence

PHASE = re.compile(r"parlavoz\.start: (.+) at ([0-9.]+)$")


def first_smil(book):
    """The SMIL file of the book's first heading, as its NCC links it."""
    ncc = next(name for name in os.listdir(book) if name.lower() == "ncc.html")
    with open(os.path.join(book, ncc), "rb") as f:
        link = re.search(rb'href="([^"#]+\.smil)', f.read(), re.IGNORECASE)
    if link is None:
        ds.fail(f"no SMIL link in {ncc}")
    return link.group(1).decode()


def cold_first_sound(desktop, book, name, phases=None):
    """Seconds from starting the program with a new, empty settings store to its first sample;
    the phases it stamped, as seconds from the start, are added to phases."""
    desktop.env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="config-", dir=desktop.dir)
    log = os.path.join(desktop.dir, "parlavoz.log")
    logged = os.path.getsize(log) if os.path.exists(log) else 0
    latency = first_sound_after_start(desktop, book, name)
    if phases is not None:
        with open(log, errors="replace") as f:
            f.seek(logged)
            for line in f:
                stamp = PHASE.search(line.strip())
                if stamp:
                    phases.setdefault(stamp.group(1), []).append(float(stamp.group(2)) - desktop.started)
        phases.setdefault("first sample at the sink", []).append(latency)
    return latency


def peer_first_sound(desktop, peer, book, name):
    """Seconds from daisy-player's start on the book, with a new home, to its first sample."""
    started, heard = recorded_start(desktop, name, lambda: peer.start(book), peer.stop)
    if started is None or heard is None:
        return None
    if heard < started:
        ds.fail(f"{name}: sound at the sink before daisy-player started (a player left from a run before?)")
    return heard - started


def usable_peer(desktop, book):
    """The peer when daisy-player plays here (a first run, not counted), else None, said why."""
    def warm_up(peer):
        latency = peer_first_sound(desktop, peer, book, "peer-warm-up")
        if latency is not None:
            print(f"daisy-player warm-up (not counted): first sound {latency * 1000:.1f} ms after start")
        return latency is not None

    return daisy_player_peer.usable(desktop, warm_up)


def series(desktop, book, label, runs, phases=None, peer=None):
    """Parlavoz's latencies, and the peer's, run after each of Parlavoz's."""
    latencies, theirs = [], []
    for run in range(runs):
        latency = cold_first_sound(desktop, book, f"{label}-{run + 1}", phases)
        latencies.append(latency)
        print(f"{label}, run {run + 1}: first sound {latency * 1000:.1f} ms after start", flush=True)
        if peer is not None:
            peer_latency = peer_first_sound(desktop, peer, book, f"peer-{run + 1}")
            if peer_latency is None:
                ds.fail(f"daisy-player made no sound in run {run + 1}")
            theirs.append(peer_latency)
            print(f"{label}, run {run + 1}: daisy-player's first sound {peer_latency * 1000:.1f} ms after "
                  f"its start", flush=True)
    return latencies, theirs


def show_phases(phases):
    """Each stamped phase's median from the start, in the order the program reaches them."""
    for name, moments in sorted(phases.items(), key=lambda item: sorted(item[1])[len(item[1]) // 2]):
        print(f"  {name}: {summary(moments)}")


def bench(desktop, rest):
    runs = 1 if quick(rest) else int(rest[rest.index("--runs") + 1]) if "--runs" in rest else 10
    if "--book" in rest:
        source = os.path.abspath(rest[rest.index("--book") + 1])
        described = source
        # A copy: measuring the clip writes its decoded sound beside the book.
        book = os.path.join(desktop.dir, "libro")
        shutil.copytree(source, book)
    else:
        subprocess.run(["bash", os.path.join(ROOT, "tools/sample_book/generate.sh"), desktop.dir], check=True,
                       stdout=subprocess.DEVNULL)
        book = os.path.join(desktop.dir, "libro")
        described = "the generated sample book (Spanish, MP3, tools/sample_book/generate.sh)"
    lead = leading_silence(book, first_smil(book), 1)
    print(f"book: {described}; a new settings store each run opens it at its first clip, whose own speech "
          f"starts {lead * 1000:.1f} ms into the clip")
    desktop.env["QT_LOGGING_RULES"] = "parlavoz.start.debug=true"
    desktop.start_display(accessibility=False)
    desktop.start_sound()

    # The first start ever also builds GStreamer's plugin registry in the fresh home: shown, not counted.
    warm_up = cold_first_sound(desktop, book, "warm-up")
    print(f"warm-up (GStreamer registry built, not counted): first sound {warm_up * 1000:.1f} ms after start")

    # Without the bus first: a bus launcher once started leaves its address on the display.
    without_bus, _ = series(desktop, book, "without the AT-SPI bus", runs)
    desktop.start_accessibility()
    peer = usable_peer(desktop, book)
    phases = {}
    try:
        with_bus, theirs = series(desktop, book, "with the AT-SPI bus", runs, phases, peer)
    finally:
        # The tmux server is no child of the desktop's: it would outlive it.
        if peer is not None:
            peer.close()
    print("cold start to first sound, without the AT-SPI bus: " + summary(without_bus))
    print("cold start to first sound, with the AT-SPI bus: " + summary(with_bus))
    if theirs:
        print("daisy-player, same runs, start to first sound: " + summary(theirs))
    if phases:
        print("what Parlavoz's first sound waited for, with the bus (from the start):")
        show_phases(phases)


if __name__ == "__main__":
    sys.exit(ds.run(bench))
