"""The sound server goes away while the reading is paused and comes back: nothing is said
while nothing plays, Play with the output still gone says why once and keeps the place (a
second Play brings no second message), and once the server is back the reading starts by
itself from the clip and moment where it was paused."""

import os
import subprocess
import sys
import time

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log
from test_keys_memory import open_window
from test_sound_output_lost import play_button
from test_start_without_sound import MESSAGE, message_boxes, stored_place

SECONDS = 6.0
TONES = [440, 620, 880]  # one per clip, so the recording tells which clip was heard
PAUSED_INTO = 1.0        # of the second clip
QUIET_AFTER_LOSS = 3.0   # paused, the loss is for the next Play to tell
QUIET_AFTER_BOX = 3.0    # more than one look for the output
BACK_WITHIN = 6.0        # a look every couple of seconds, and the pipeline's start
MOMENT_TOLERANCE = 0.5   # a start from the clip's beginning would be a second off


# How far the stored moment may move while Play meets an output just gone.
PLACE_TOLERANCE = 0.25


def close_box(app):
    box = ax.alert_windows(app)[0]
    ax.press(next(node for _, node in ax.walk(box) if ax.role(node) == "push button"))
    ds.wait_for(lambda: not message_boxes(app), 5, "the message to be closed")


def expect_place_kept(desktop, reporter, clip, button, kept, when):
    if ax.text(clip) != "2 de 3" or ax.name(button) != "Reproducir":
        fail(f"{when} the clip field shows «{ax.text(clip)}» and the button «{ax.name(button)}», "
             f"wanted «2 de 3» and «Reproducir»")
    now = stored_place(reporter, desktop.env)
    # Play stores the clip it plays as the position, as it always has. The place stays: the same
    # clip, at the moment paused (the output's last few milliseconds before it went may count).
    clip_kept, moment_kept = kept[1].rsplit(";", 1)
    clip_now, _, moment_now = now[1].rpartition(";")
    moved = abs(int(moment_now or 0) - int(moment_kept)) / 1000 if moment_now.isdigit() else None
    if clip_now != clip_kept or moved is None or moved > PLACE_TOLERANCE or \
            now[0] not in (kept[0], clip_kept):
        fail(f"{when} the store holds «{now[0]}», «{now[1]}», wanted the place «{kept[1]}» kept")


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    book = os.path.join(desktop.dir, "tonos")
    tones.write_tone_book(book, {"tonos.wav": [(tone, SECONDS) for tone in TONES]},
                          [(1, "Tonos", [("tonos.wav", i) for i in range(len(TONES))])])
    desktop.start_display()
    desktop.start_sound()
    app, window, clip, _ = open_window(desktop, book)
    button = play_button(window)
    ax.wait_text(clip, "1 de 3", 20, "the book to play its first clip")
    ax.wait_text(clip, "2 de 3", SECONDS + 5, "the reading to run on into the second clip")
    time.sleep(PAUSED_INTO)
    desktop.focus_window()
    desktop.keys("ctrl+p")
    ds.wait_for(lambda: ax.name(button) == "Reproducir", 5, "Ctrl+P to pause")
    kept = stored_place(reporter, desktop.env)
    log(f"paused: UltimoParrafo «{kept[0]}», UltimoInstante «{kept[1]}»")
    # The position is the last clip heard to its end; the instant, the place paused at.
    if not kept[0] or not kept[1] or kept[1].rsplit(";", 1)[0] != "2;3;1":
        fail(f"paused in the second clip the store holds «{kept[0]}», «{kept[1]}», "
             f"wanted a position and an instant '2;3;1;…'")
    moment = int(kept[1].rsplit(";", 1)[1]) / 1000

    log("killing the sound server while the reading is paused")
    subprocess.run(["kill", "-9", desktop.pulse_pid], check=True)
    desktop.pulse_pid = None
    time.sleep(QUIET_AFTER_LOSS)
    if message_boxes(app):
        fail(f"a message came while paused, with nothing pressed: {message_boxes(app)}")
    expect_place_kept(desktop, reporter, clip, button, kept, "paused with the output gone,")

    log("pressing Play with the output gone")
    desktop.focus_window()
    desktop.keys("ctrl+p")
    boxes = ds.wait_for(lambda: [t for t in message_boxes(app) if t], 15,
                        "a message saying the sound output cannot be reached")
    time.sleep(0.5)
    boxes = message_boxes(app)
    log(f"message: {boxes}")
    if len(boxes) != 1 or not boxes[0].startswith(MESSAGE):
        fail(f"wanted one message «{MESSAGE}…», there were {boxes}")
    close_box(app)
    expect_place_kept(desktop, reporter, clip, button, kept, "after Play with the output gone")

    log("pressing Play again with the output still gone")
    desktop.focus_window()
    desktop.keys("ctrl+p")
    time.sleep(QUIET_AFTER_BOX)
    if message_boxes(app):
        fail(f"a second Play with the output still gone brought another message: {message_boxes(app)}")
    expect_place_kept(desktop, reporter, clip, button, kept, "after a second Play with the output gone")

    log("starting the sound server again")
    desktop.start_sound()
    recording = desktop.start_recording()
    ds.wait_for(lambda: ax.name(button) == "Pausa", BACK_WITHIN, "the reading to start by itself with the output back")

    def next_clip_heard():
        found = tones.heard(tones.segments(tones.read_recording(recording), ds.SAMPLE_RATE))
        return found if any(tones.same_frequency(s["frequency"], TONES[2]) for s in found) else None
    found = ds.wait_for(next_clip_heard, SECONDS + 10, "the paused clip to be heard up to the next clip",
                        interval=0.2)
    desktop.stop_recording()
    log(f"heard with the output back: {tones.describe(found)}")
    first = found[0]
    if not tones.same_frequency(first["frequency"], TONES[1]):
        fail(f"with the output back the reading began with {first['frequency']:.0f} Hz, "
             f"wanted the paused clip's {TONES[1]} Hz")
    heard_length = first["end"] - first["start"]
    if first["start"] < 0.01:
        # The program's socket opens with the server's, so the recorder can be a moment late.
        log("the paused clip was already sounding when the recording began")
    log(f"paused {moment:.3f} s into the clip: {heard_length:.3f} s of it heard, {SECONDS - moment:.3f} s were left")
    if abs(heard_length - (SECONDS - moment)) > MOMENT_TOLERANCE:
        fail(f"the paused clip was heard for {heard_length:.3f} s, wanted the {SECONDS - moment:.3f} s "
             f"left after its paused moment {moment:.3f} s")
    if message_boxes(app):
        fail(f"a message came up with the output back: {message_boxes(app)}")
    desktop.stop_program()


if __name__ == "__main__":
    sys.exit(ds.run(test))
