"""The desktop's media controls: the real program on a private session bus, driven by the real
playerctl and dbus-send as a desktop's media keys and panels drive it. Play and pause (the
play button's name and the status), the paragraph steps, the metadata, the volume and speed
sliders, the position with seeks and their Seeked signals, the status changes that a follower
hears, the controls waiting while a box is open, and Quit storing the place. Then a run with no
session bus at all: the program plays and says once that the media controls are off."""

import os
import subprocess
import sys
import threading

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log

PLAYER = "parlavoz"
BUS_NAME = "org.mpris.MediaPlayer2.parlavoz"
PLAYER_INTERFACE = "org.mpris.MediaPlayer2.Player"
CLIP_SECONDS = 4.0
CLIPS = 3  # in each of the two headings
TONES = [440 + 110 * i for i in range(2 * CLIPS)]
LENGTH_US = int(2 * CLIPS * CLIP_SECONDS * 1e6)


def playerctl(desktop, *args, check=True):
    r = subprocess.run(["playerctl", "-p", PLAYER, *args], env=desktop.env, capture_output=True, text=True,
                       timeout=10)
    if check and r.returncode != 0:
        fail(f"playerctl {' '.join(args)} failed: {r.stderr.strip()}")
    return r.stdout.strip()


def dbus_send(desktop, method, *args, interface=PLAYER_INTERFACE):
    r = subprocess.run(["dbus-send", "--session", "--print-reply", f"--dest={BUS_NAME}", "/org/mpris/MediaPlayer2",
                        f"{interface}.{method}", *args], env=desktop.env, capture_output=True, text=True, timeout=10)
    if r.returncode != 0:
        fail(f"dbus-send {method} {' '.join(args)} failed: {r.stderr.strip()}")
    return r.stdout


def set_property(desktop, name, value):
    dbus_send(desktop, "Set", f"string:{PLAYER_INTERFACE}", f"string:{name}", f"variant:double:{value}",
              interface="org.freedesktop.DBus.Properties")


class Follower:
    """The lines a long-running client prints, gathered as they come."""

    def __init__(self, desktop, argv):
        self.lines = []
        self.process = desktop._start(argv[0], ["stdbuf", "-oL", *argv], stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def changes(self):
        """The lines with repeats in a row left out."""
        out = []
        for line in self.lines:
            if not out or out[-1] != line:
                out.append(line)
        return out


def seeked_positions(monitor):
    """The positions (µs) of the Seeked signals dbus-monitor printed."""
    out = []
    for i, line in enumerate(monitor.lines):
        if "member=Seeked" in line and i + 1 < len(monitor.lines):
            out.append(int(monitor.lines[i + 1].split()[-1]))
    return out


def position(desktop):
    # The property itself: playerctl says 0 for any stopped player.
    reply = dbus_send(desktop, "Get", f"string:{PLAYER_INTERFACE}", "string:Position",
                      interface="org.freedesktop.DBus.Properties")
    return int(reply.split()[-1]) / 1e6


def check_status(desktop, play_button_names, wanted, after):
    status = playerctl(desktop, "status")
    if status != wanted:
        fail(f"after {after} the status is «{status}», wanted «{wanted}»")
    button = "Pausa" if wanted == "Playing" else "Reproducir"
    if not any(ax.name(b) == button for b in play_button_names()):
        fail(f"after {after} the play button is not named «{button}»: {[ax.name(b) for b in play_button_names()]}")


def test_controls(desktop, book):
    status_follower = Follower(desktop, ["playerctl", "-p", PLAYER, "-F", "status"])
    title_follower = Follower(desktop, ["playerctl", "-p", PLAYER, "-F", "metadata", "--format", "{{xesam:title}}"])
    seeked = Follower(desktop, ["dbus-monitor", "--session",
                                f"type='signal',interface='{PLAYER_INTERFACE}',member='Seeked'"])

    desktop.start_program(book)
    app = ax.application(desktop.app.pid)
    window = ax.main_window(app)
    clip = ax.field(window, "Párrafo")
    ax.wait_text(clip, f"1 de {CLIPS}", 20, "the book to play its first clip")
    ds.wait_for(lambda: playerctl(desktop, "status", check=False) == "Playing", 10, "MPRIS to say «Playing»")

    def play_buttons():
        return [n for _, n in ax.walk(window, prune=ax.TREES)
                if ax.role(n) == "push button" and ax.name(n) in ("Pausa", "Reproducir")]

    # Play while playing and Pause while paused change nothing; Stop is not a pause.
    steps = [("pause", "Paused"), ("pause", "Paused"), ("play", "Playing"), ("play", "Playing"),
             ("play-pause", "Paused"), ("play-pause", "Playing"), ("stop", "Stopped"), ("pause", "Stopped"),
             ("play", "Playing"), ("pause", "Paused")]
    for command, wanted in steps:
        playerctl(desktop, command)
        check_status(desktop, play_buttons, wanted, f"playerctl {command}")

    # The length is known once the book's times have been read in the background.
    fields = ["mpris:trackid", "xesam:title", "xesam:album", "xesam:artist", "mpris:length"]
    form = "|".join("{{%s}}" % f for f in fields)
    ds.wait_for(lambda: playerctl(desktop, "metadata", "--format", "{{mpris:length}}", check=False), 20,
                "the metadata to carry the book's length")
    # playerctl quotes an object path.
    metadata = {f: v.strip("'") for f, v in zip(fields, playerctl(desktop, "metadata", "--format", form).split("|"))}
    log(f"metadata: {metadata}")
    wanted = {"mpris:trackid": "/org/parlavoz/heading/1", "xesam:title": "Capítulo uno",
              "xesam:album": "Tonos de prueba", "xesam:artist": "Parlavoz", "mpris:length": str(LENGTH_US)}
    if metadata != wanted:
        fail(f"the metadata is {metadata}, wanted {wanted}")
    if playerctl(desktop, "metadata", "--format", "{{mpris:length}}") != str(LENGTH_US):
        fail("the length changed")

    playerctl(desktop, "next")
    ax.wait_text(clip, f"2 de {CLIPS}", 5, "playerctl next (the next paragraph)")
    playerctl(desktop, "next")
    ax.wait_text(clip, f"3 de {CLIPS}", 5, "a second playerctl next")
    playerctl(desktop, "previous")
    ax.wait_text(clip, f"2 de {CLIPS}", 5, "playerctl previous")
    check_status(desktop, play_buttons, "Paused", "the paragraph steps while paused")
    if abs(position(desktop) - CLIP_SECONDS) > 0.05:
        fail(f"on the second paragraph the position is {position(desktop)} s, wanted {CLIP_SECONDS}")

    # Volume is the gain of the slider's decibels, clamped to its range; a value that is no number
    # leaves it alone. Rate is the speed over 100, clamped likewise.
    volume_slider = ax.find(window, "slider", "Volumen")
    speed_slider = ax.find(window, "slider", "Velocidad")
    sliders = [("Volume", 0.5, volume_slider, -6.02, 0.500035), ("Volume", 2.0, volume_slider, 0.0, 1.0),
               ("Volume", 0.1, volume_slider, -20.0, 0.1), ("Volume", "nan", volume_slider, -20.0, 0.1),
               ("Volume", 0.001, volume_slider, -40.0, 0.01), ("Volume", 1.0, volume_slider, 0.0, 1.0),
               ("Volume", 0.0, volume_slider, -40.0, 0.01), ("Volume", 1.0, volume_slider, 0.0, 1.0),
               ("Rate", 1.25, speed_slider, 125, 1.25), ("Rate", "nan", speed_slider, 125, 1.25),
               ("Rate", 0.2, speed_slider, 50, 0.5), ("Rate", 9.0, speed_slider, 300, 3.0),
               ("Rate", 1.0, speed_slider, 100, 1.0)]
    for name, value, slider, shown, read_back in sliders:
        set_property(desktop, name, value)
        ds.wait_for(lambda: abs(ax.value(slider)[0] - shown) < 0.005, 5,
                    f"{name} {value} to move its slider to {shown} (it shows {ax.value(slider)[0]})")
        got = float(dbus_send(desktop, "Get", f"string:{PLAYER_INTERFACE}", f"string:{name}",
                              interface="org.freedesktop.DBus.Properties").split()[-1])
        if abs(got - read_back) > 1e-4:
            fail(f"after {name} {value} the property reads {got}, wanted {read_back}")
    playerctl(desktop, "volume", "0.5")
    ds.wait_for(lambda: abs(ax.value(volume_slider)[0] + 6.02) < 0.005, 5, "playerctl volume 0.5 on the slider")
    if abs(float(playerctl(desktop, "volume")) - 0.5) > 1e-3:
        fail(f"playerctl volume reads {playerctl(desktop, 'volume')} after 0.5")

    # Seeks while paused, so that the position stays where it was put. Each move is told with
    # Seeked; a seek past the end ends the book as the keys do (stopped at the last heading's
    # beginning), and a position for another heading does nothing.
    seeks = [(["position", "10"], 10.0, "3 de 3", "Capítulo uno"), (["position", "5-"], 5.0, "2 de 3", None),
             (["position", "100+"], 12.0, "1 de 3", "Segunda parte"), (["position", "50-"], 0.0, "1 de 3", None),
             (["position", "13.5"], 13.5, "1 de 3", "Segunda parte")]
    for args, seconds, paragraph, title in seeks:
        playerctl(desktop, *args)
        ax.wait_text(clip, paragraph, 5, f"playerctl {' '.join(args)}")
        if abs(position(desktop) - seconds) > 0.05:
            fail(f"after playerctl {' '.join(args)} the position is {position(desktop)} s, wanted {seconds}")
        if title and playerctl(desktop, "metadata", "xesam:title") != title:
            fail(f"at {seconds} s the title is «{playerctl(desktop, 'metadata', 'xesam:title')}», wanted «{title}»")
    dbus_send(desktop, "SetPosition", "objpath:/org/parlavoz/heading/1", "int64:2000000")
    if abs(position(desktop) - 13.5) > 0.05:
        fail(f"a position for the heading left behind moved the reading to {position(desktop)} s")
    # The signals of one sender arrive in order: once the last is seen, any stray one would be too.
    playerctl(desktop, "position", "17")
    ax.wait_text(clip, "2 de 3", 5, "playerctl position 17")
    wanted_seeked = [10000000, 5000000, 12000000, 0, 13500000, 17000000]

    def seeked_tail():
        return [round(p / 1e4) for p in seeked_positions(seeked)[-len(wanted_seeked):]]
    ds.wait_for(lambda: seeked_tail() == [round(p / 1e4) for p in wanted_seeked], 5,
                f"the Seeked signals {wanted_seeked} (seen {seeked_positions(seeked)})")
    check_status(desktop, play_buttons, "Stopped", "the seeks")

    # While a box is open the keys wait, and so do the media controls.
    desktop.focus_window()
    desktop.keys("ctrl+t")
    ds.wait_for(lambda: ax.alert_windows(app), 5, "the Ir al tiempo box")
    playerctl(desktop, "play-pause")
    playerctl(desktop, "next")
    if playerctl(desktop, "status") != "Stopped" or ax.text(clip) != "2 de 3":
        fail(f"with a box open the controls acted: {playerctl(desktop, 'status')}, paragraph «{ax.text(clip)}»")
    desktop.keys("Escape")
    ds.wait_for(lambda: not ax.alert_windows(app), 5, "the box to close on Escape")

    wanted_statuses = ["Playing", "Paused", "Playing", "Paused", "Playing", "Stopped", "Playing", "Paused", "Stopped"]

    def statuses():
        # The player may show up a moment before its book is open.
        heard = status_follower.changes()
        return heard[1:] if heard[:1] == ["Stopped"] else heard
    ds.wait_for(lambda: statuses() == wanted_statuses, 5,
                f"playerctl -F status to hear {wanted_statuses} (it heard {status_follower.changes()})")
    titles = title_follower.changes()
    log(f"titles followed: {titles}")
    if "Capítulo uno" not in titles or titles[-1] != "Segunda parte":
        fail(f"playerctl -F metadata heard the titles {titles}")

    dbus_send(desktop, "Raise", interface="org.mpris.MediaPlayer2")
    dbus_send(desktop, "Quit", interface="org.mpris.MediaPlayer2")
    code = desktop.wait_program_exit()
    if code != 0:
        fail(f"the program ended with exit code {code} after Quit")

    # Quit stored the place as Archivo → Salir does, to its second within the paragraph (which
    # begins at 16 s): the next start resumes there.
    desktop.start_program()
    ds.wait_for(lambda: playerctl(desktop, "status", check=False) == "Playing", 30, "the last book to play again")
    resumed, title = position(desktop), playerctl(desktop, "metadata", "xesam:title")
    log(f"resumed at {resumed} s in «{title}»")
    if resumed < 17.0 - 0.05 or title != "Segunda parte":
        fail(f"after Quit at 17 s the book resumed at {resumed} s in «{title}»")
    desktop.stop_program()


def test_without_bus(desktop, book):
    """No session bus at all: an address that leads nowhere, so nothing is started in its place."""
    log_path = os.path.join(desktop.dir, "parlavoz.log")
    logged_before = os.path.getsize(log_path)
    env = dict(desktop.env)
    desktop.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(desktop.dir, "no-bus")
    recording = desktop.start_recording("no-bus.raw")
    desktop.start_program(book)
    window = int(ds.SAMPLE_RATE * 0.1)

    def hears_book():
        if desktop.app.poll() is not None:
            fail(f"without a session bus the program ended with exit code {desktop.app.returncode}")
        count = tones.recorded_samples(recording)
        if count < window:
            return False
        samples = tones.read_recording_from(recording, count - window)
        return len(samples) >= window and max(tones.amplitude_at(samples, ds.SAMPLE_RATE, 0, window, frequency)
                                              for frequency in TONES) > 0.1
    # It resumes where Quit left the book, so any of its tones will do.
    ds.wait_for(hears_book, 30, "the program without a session bus to play the book", interval=0.1)
    desktop.stop_program()
    desktop.stop_recording()
    desktop.env = env
    with open(log_path, errors="replace") as f:
        f.seek(logged_before)
        lines = f.read().splitlines()
    said = [line for line in lines if line.startswith("parlavoz.mpris")]
    log(f"without a session bus the program logged: {said}")
    if len(said) != 1 or "no D-Bus session bus" not in said[0]:
        fail(f"without a session bus the media controls logged {said}, wanted one line saying so "
             f"(the whole log: {lines})")


def test(desktop, rest):
    book = os.path.join(desktop.dir, "tonos")
    tones.write_tone_book(book, {"tonos.wav": [(frequency, CLIP_SECONDS) for frequency in TONES]},
                          [(1, "Cap&iacute;tulo uno", [("tonos.wav", i) for i in range(CLIPS)]),
                           (1, "Segunda parte", [("tonos.wav", i) for i in range(CLIPS, 2 * CLIPS)])])
    desktop.start_display()
    desktop.start_sound()
    test_controls(desktop, book)
    test_without_bus(desktop, book)


if __name__ == "__main__":
    sys.exit(ds.run(test))
