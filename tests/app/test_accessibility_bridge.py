"""The program turns Qt's AT-SPI bridge on by itself: started without any accessibility
variable, it still shows up on the accessibility bus with its window and structure tree,
as a screen reader started after it would find it."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import accessible as ax  # noqa: E402
import desktop_session as ds  # noqa: E402


def test(desktop, rest):
    for variable in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"):
        desktop.env.pop(variable, None)
    desktop.start_display()
    desktop.start_program()
    window = ax.main_window(ax.application(desktop.app.pid))
    ax.find(window, ("tree", "tree table"), "Estructura libro")
    ax.find(window, "push button", "Reproducir")
    ax.find(window, "slider", "Volumen")
    desktop.stop_program()


if __name__ == "__main__":
    sys.exit(ds.run(test))
