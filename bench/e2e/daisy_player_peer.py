"""daisy-player (Debian's console DAISY player) as the peer of a benchmark: started on a book in
a terminal of a tmux server started beforehand, with a home of its own (no settings, no
bookmarks), playing on the desktop's PulseAudio server as Parlavoz does.

daisy-player refuses to start without ALSA's card list, which a container or a machine without
sound cards lacks: it runs in a mount namespace of its own whose /proc has that one file added.
The moment it is started is stamped by the wrapper just before it becomes daisy-player, so
neither tmux nor the namespace's setting up is counted as the peer's own.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

PROGRAM = "/usr/bin/daisy-player"

# A /proc that also holds asound/cards, the real one bound under it; then the moment, then the peer.
WRAPPER = r"""#!/bin/sh
set -e
stamp=$1
shift
real=$(mktemp -d)
mount --bind /proc "$real"
mount -t tmpfs none /proc
for entry in "$real"/*; do ln -s "$entry" "/proc/${entry##*/}"; done
mkdir /proc/asound
printf ' 0 [Null           ]: Null - Null\n                      Null sink\n' > /proc/asound/cards
exec /usr/bin/python3 -c 'import os, sys, time
with open(sys.argv[1], "w") as f:
    f.write(repr(time.monotonic()))
os.execv(sys.argv[2], sys.argv[2:])' "$stamp" "$@"
"""


def installed():
    return os.access(PROGRAM, os.X_OK) and all(shutil.which(tool) is not None for tool in ("tmux", "unshare"))


def process_tree(pid):
    """The process and every process under it, parents first."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        found.append(todo.pop(0))
        todo += children.get(found[-1], [])
    return [p for p in found if os.path.exists(f"/proc/{p}")]


def usable(desktop, plays):
    """A DaisyPlayer where daisy-player is installed and plays(peer), a first run, says it made a
    sound here; else None, said why."""
    if not installed():
        print("daisy-player (or tmux, unshare) is not installed: Parlavoz alone")
        return None
    peer = DaisyPlayer(desktop)
    try:
        played = plays(peer)
    except BaseException:
        peer.close()
        raise
    if not played:
        peer.close()
        print("daisy-player did not play here: Parlavoz alone")
        return None
    return peer


class DaisyPlayer:
    """One run at a time; stop() ends it. While it runs, pid is the peer's process."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.socket = os.path.join(desktop.dir, "peer-tmux.sock")
        self.wrapper = os.path.join(desktop.dir, "peer-with-sound-cards.sh")
        with open(self.wrapper, "w") as f:
            f.write(WRAPPER)
        os.chmod(self.wrapper, 0o755)
        self.pid = None
        # The server waits with an idle terminal, so that a start is only a new window's.
        self._tmux("new-session", "-d", "-x", "100", "-y", "30", "-s", "idle", "sleep 86400")

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], env=self.desktop.env, capture_output=True,
                              text=True)

    def start(self, book, *options):
        """Starts the peer on the book, with its options; returns the moment (monotonic) it became
        daisy-player, or None when it did not start."""
        home = tempfile.mkdtemp(prefix="peer-home-", dir=self.desktop.dir)
        stamp = os.path.join(home, "started")
        command = " ".join([f"exec env HOME={home} unshare -m {self.wrapper} {stamp} {PROGRAM} {book}", *options,
                            "-d 0:pulseaudio"])
        shown = self._tmux("new-window", "-d", "-P", "-F", "#{pane_pid}", "-n", "peer", command)
        if shown.returncode != 0 or not shown.stdout.strip().isdigit():
            return None
        self.pid = int(shown.stdout.strip())
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            try:
                with open(stamp) as f:
                    text = f.read()
                if text:
                    return float(text)
            except OSError:
                pass
            time.sleep(0.01)
        return None

    def keys(self, *keys):
        """Types the keys (tmux's names) in the peer's terminal."""
        for key in keys:
            self._tmux("send-keys", "-t", "peer", key)
            time.sleep(0.05)

    def stop(self):
        """Ends the peer and the player it forked: left playing, it would sound in the next run."""
        # Taken before it quits: its player, once orphaned, is under it no more.
        pids = process_tree(self.pid) if self.pid is not None else []
        self.pid = None
        self._tmux("send-keys", "-t", "peer", "q")
        time.sleep(0.3)
        for pid in reversed(pids):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self._tmux("kill-window", "-t", "peer")
        deadline = time.monotonic() + 5
        while any(os.path.exists(f"/proc/{pid}") for pid in pids) and time.monotonic() < deadline:
            time.sleep(0.01)

    def close(self):
        self._tmux("kill-server")
