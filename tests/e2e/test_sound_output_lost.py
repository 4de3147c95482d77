"""The sound server goes away while a book plays and comes back: the program does not hang,
says why once (naming the output), leaves the playing state with its place kept, and plays on
from there by itself once the output is back."""

import os
import subprocess
import sys
import time

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log
from test_keys_memory import open_window
from test_navigation_sound import stored_values

CLIPS = 3


def play_button(window):
    for _, node in ax.walk(window):
        if ax.role(node) == "push button" and ax.name(node) in ("Reproducir", "Pausa"):
            return node
    fail("no play button")


def message_boxes(app):
    return [ax.text(box) or ax.name(box) for box in ax.alert_windows(app)]


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    book = os.path.join(desktop.dir, "tonos")
    tones.write_tone_book(book, {"tonos.wav": [(440 + 110 * i, 6.0) for i in range(CLIPS)]},
                          [(1, "Tonos largos", [("tonos.wav", i) for i in range(CLIPS)])])
    desktop.start_display()
    desktop.start_sound()
    app, window, clip, _ = open_window(desktop, book)
    ax.wait_text(clip, f"1 de {CLIPS}", 20, "the book to play its first clip")
    ax.wait_text(clip, f"2 de {CLIPS}", 10, "the second clip")
    button = play_button(window)

    log("killing the sound server while the second clip plays")
    subprocess.run(["kill", "-9", desktop.pulse_pid])
    desktop.pulse_pid = None
    ds.wait_for(lambda: message_boxes(app), 15, "a message saying the sound cannot be played")
    boxes = message_boxes(app)
    log(f"message: {boxes}")
    if len(boxes) != 1:
        fail(f"wanted one message box, there were {boxes}")
    if ax.name(button) != "Reproducir":
        fail(f"with the sound gone the play button says «{ax.name(button)}», wanted «Reproducir»")
    if ax.text(clip) != f"2 de {CLIPS}":
        fail(f"the place moved to «{ax.text(clip)}» when the sound went away")
    box = ax.alert_windows(app)[0]
    ax.press(next(node for _, node in ax.walk(box) if ax.role(node) == "push button"))
    ds.wait_for(lambda: not message_boxes(app), 5, "the message to be closed")
    time.sleep(2.0)
    if message_boxes(app):
        fail(f"a second message came without anything pressed: {message_boxes(app)}")
    instant = stored_values(reporter, desktop.env).get("UltimoInstante", "")
    if not instant.startswith(f"2;{CLIPS};1;"):
        fail(f"the stored place is {instant!r} with the sound gone, wanted one in '2;{CLIPS};1'")

    log("starting the sound server again: the reading goes on by itself")
    desktop.pulse_pid = None
    desktop.start_sound()
    recording = desktop.start_recording()
    ds.wait_for(lambda: ax.name(button) == "Pausa", 10, "the reading to go on by itself")
    ds.wait_for(lambda: os.path.getsize(recording) > 2 * ds.SAMPLE_RATE * 2, 10, "two seconds of recording")
    desktop.stop_recording()
    heard = tones.segments(tones.read_recording(recording), ds.SAMPLE_RATE)
    log(f"heard after the output came back: {tones.describe(heard)}")
    if not heard:
        fail("nothing was heard after Play with the output back")
    if not tones.same_frequency(heard[0]["frequency"], 440 + 110 * 1):
        fail(f"after the output came back the reading played {heard[0]['frequency']:.0f} Hz, "
             f"wanted the second clip's {440 + 110:.0f} Hz")
    if message_boxes(app):
        fail(f"a message came up with the output back: {message_boxes(app)}")
    desktop.stop_program()


if __name__ == "__main__":
    sys.exit(ds.run(test))
