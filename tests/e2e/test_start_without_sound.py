"""A start with no sound output to reach: the reading stays at the stored place (nothing of it
is written), one message says why, and once a sound server answers at the address the program
was given, the reading starts by itself from the stored clip and moment."""

import os
import subprocess
import sys
import time

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log
from test_keys_memory import close_window, open_window
from test_navigation_sound import stored_values
from test_sound_output_lost import play_button

SECONDS = 5.0
TONES = [400, 500, 620, 750, 1000, 1200, 1450]
# Three clips under the first heading, four under the second: «2 de 4» is only ever the
# second heading's second clip, tone 1000 Hz.
SECTIONS = [(1, "Primero", [0, 1, 2]), (1, "Segundo", [3, 4, 5, 6])]
STORED_TONE = TONES[4]
NEXT_TONE = TONES[5]
HELD_BEFORE_LEAVING = 2.5  # of the stored clip, so that its moment is far from its beginning
MOMENT_TOLERANCE = 0.25    # a start from the clip's beginning would be 2.5 s off
MESSAGE = "No se puede acceder a la salida de sonido ("
WAIT_WITHOUT_OUTPUT = 5.0  # two and more looks for the output


def message_boxes(app):
    """The texts of each message box shown, its labels joined."""
    return [" ".join(ax.text(n) for _, n in ax.walk(box) if ax.role(n) == "label" and ax.text(n))
            for box in ax.alert_windows(app)]


def stored_place(reporter, env):
    values = stored_values(reporter, env)
    return values.get("UltimoParrafo"), values.get("UltimoInstante")


def first_run(desktop, book, reporter):
    """Plays the book with sound and leaves it within the second heading's second clip."""
    app, window, clip, _ = open_window(desktop, book)
    ax.wait_text(clip, "1 de 3", 20, "the book to play its first clip")
    desktop.focus_window()
    for wanted in ("2 de 3", "3 de 3", "1 de 4", "2 de 4"):
        desktop.keys("p")
        # P at the heading's last clip plays it again (5 s) and runs on to the next heading once heard.
        ax.wait_text(clip, wanted, 8, f"P to reach «{wanted}»")
    time.sleep(HELD_BEFORE_LEAVING)
    close_window(desktop, window)
    position, instant = stored_place(reporter, desktop.env)
    log(f"stored on Salir: UltimoParrafo «{position}», UltimoInstante «{instant}»")
    # The position is the one the last clip step left; the instant is the place heard on leaving.
    if not instant or instant.rsplit(";", 1)[0] != "2;4;2" or not position:
        fail(f"after Salir in the second heading's second clip the store holds «{position}», «{instant}», "
             f"wanted a position and an instant '2;4;2;…'")
    return position, instant


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    book = os.path.join(desktop.dir, "tonos")
    clips = [(TONES[i], SECONDS) for i in range(len(TONES))]
    tones.write_tone_book(book, {"tonos.wav": clips},
                          [(level, title, [("tonos.wav", i) for i in refs]) for level, title, refs in SECTIONS])
    desktop.start_display()
    desktop.start_sound()
    position, instant = first_run(desktop, book, reporter)
    moment = int(instant.rsplit(";", 1)[1]) / 1000

    log("ending the sound server; the program is given a socket where none listens")
    subprocess.run(["bash", ds.PULSE_SCRIPT, "stop", desktop.pulse_pid], check=True)
    desktop.pulse_pid = None
    late = os.path.join(desktop.dir, "late")
    os.makedirs(late)
    socket = os.path.join(late, "native")
    desktop.env["PULSE_SERVER"] = "unix:" + socket
    app, window, clip, _ = open_window(desktop)
    boxes = ds.wait_for(lambda: [t for t in message_boxes(app) if t], 20, "a message saying the sound output cannot be reached")
    log(f"message: {boxes}")
    if len(boxes) != 1 or not boxes[0].startswith(MESSAGE):
        fail(f"wanted one message «{MESSAGE}…», there were {boxes}")
    ax.wait_text(clip, "2 de 4", 5, "the clip field of the start without sound")
    button = play_button(window)
    if ax.name(button) != "Reproducir":
        fail(f"with no sound output the play button says «{ax.name(button)}», wanted «Reproducir»")
    box = ax.alert_windows(app)[0]
    ax.press(next(node for _, node in ax.walk(box) if ax.role(node) == "push button"))
    ds.wait_for(lambda: not message_boxes(app), 5, "the message to be closed")
    time.sleep(WAIT_WITHOUT_OUTPUT)
    if message_boxes(app):
        fail(f"another message came while the output stayed away: {message_boxes(app)}")
    if ax.text(clip) != "2 de 4" or ax.name(button) != "Reproducir":
        fail(f"with no output the clip field shows «{ax.text(clip)}» and the button «{ax.name(button)}», "
             f"wanted «2 de 4» and «Reproducir»")
    kept = stored_place(reporter, desktop.env)
    if kept != (position, instant):
        fail(f"with no output the store holds «{kept[0]}», «{kept[1]}», wanted «{position}», «{instant}» unchanged")

    # The server runs first on a socket of its own, so that the recorder is ready before the
    # program's socket opens: that socket's opening is the moment the output comes back.
    desktop.start_sound()
    recording = desktop.start_recording()
    if ax.name(button) != "Reproducir":
        fail(f"the program played before its own socket opened (button «{ax.name(button)}»)")
    mark = tones.recorded_samples(recording)
    opened = time.monotonic()
    subprocess.run(["pactl", "load-module", "module-native-protocol-unix", f"socket={socket}",
                    "auth-anonymous=1"], env=desktop.env, check=True, capture_output=True)
    ds.wait_for(lambda: ax.name(button) == "Pausa", 10, "the reading to start by itself with the output back")
    playing = time.monotonic() - opened

    def first_tone_done():
        found = tones.heard(tones.segments(tones.read_recording_from(recording, mark), ds.SAMPLE_RATE))
        return found if any(tones.same_frequency(s["frequency"], NEXT_TONE) for s in found) else None
    found = ds.wait_for(first_tone_done, SECONDS + 10, "the stored clip to be heard up to the next clip",
                        interval=0.2)
    desktop.stop_recording()
    log(f"heard from the socket's opening: {tones.describe(found)}")
    first = found[0]
    log(f"output back → «Pausa» after {playing:.2f} s, first sound after {first['start']:.2f} s")
    if not tones.same_frequency(first["frequency"], STORED_TONE):
        fail(f"with the output back the reading began with {first['frequency']:.0f} Hz, "
             f"wanted the stored clip's {STORED_TONE} Hz")
    heard_length = first["end"] - first["start"]
    log(f"stored moment {moment:.3f} s into the clip: {heard_length:.3f} s of it heard, "
        f"{SECONDS - moment:.3f} s were left")
    if abs(heard_length - (SECONDS - moment)) > MOMENT_TOLERANCE:
        fail(f"the stored clip was heard for {heard_length:.3f} s, wanted the {SECONDS - moment:.3f} s "
             f"left after its stored moment {moment:.3f} s")
    if message_boxes(app):
        fail(f"a message came up with the output back: {message_boxes(app)}")
    ax.wait_text(clip, "3 de 4", 5, "the clip field as the reading goes on")
    desktop.stop_program()


if __name__ == "__main__":
    sys.exit(ds.run(test))
