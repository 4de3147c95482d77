"""SIGTERM, SIGINT and SIGHUP sent to the playing program after P: it ends with exit status 0
and the store holds the clip it was at, not the one the step left."""

import os
import shutil
import signal
import sys

import accessible as ax
import desktop_session as ds
import tones
from desktop_session import fail, log
from test_keys_memory import open_window, stored_position

CLIPS = 3


def test(desktop, rest):
    reporter = rest[rest.index("--report") + 1]
    # The program must not inherit an ignored signal from whatever started this test.
    signal.signal(signal.SIGHUP, signal.SIG_DFL)
    signal.signal(signal.SIGINT, signal.default_int_handler)
    book = os.path.join(desktop.dir, "tonos")
    tones.write_tone_book(book, {"tonos.wav": [(440 + 110 * i, 8.0) for i in range(CLIPS)]},
                          [(1, "Tonos largos", [("tonos.wav", i) for i in range(CLIPS)])])
    desktop.start_display()
    desktop.start_sound()

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        name = signal.Signals(number).name
        # Each signal starts from an empty store, at the first clip.
        shutil.rmtree(os.path.join(desktop.config, "parlavoz"), ignore_errors=True)
        _, _, clip, _ = open_window(desktop, book)
        ax.wait_text(clip, f"1 de {CLIPS}", 20, "the book to play its first clip")
        desktop.focus_window()
        desktop.keys("p")
        ax.wait_text(clip, f"2 de {CLIPS}", 5, "P (next clip)")
        desktop.app.send_signal(number)
        code = desktop.wait_program_exit()
        position = stored_position(reporter, desktop.env)
        log(f"{name}: exit status {code}, stored reading position {position}")
        if code != 0:
            fail(f"the program ended with exit status {code} on {name}, wanted 0")
        if position != f"2;{CLIPS};1":
            fail(f"after {name} the stored reading position is {position!r}, wanted '2;{CLIPS};1'")


if __name__ == "__main__":
    sys.exit(ds.run(test))
