"""The program turns Qt's AT-SPI bridge on by itself: started without any accessibility
variable, it still shows up on the accessibility bus with its window and structure tree,
as a screen reader started after it would find it. Its sliders give their value in their
unit (decibels, percent), with the unit alone as their description, also after a key has
moved them."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import accessible as ax  # noqa: E402
import desktop_session as ds  # noqa: E402


def test(desktop, rest):
    for variable in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"):
        desktop.env.pop(variable, None)
    desktop.start_display()
    window = ax.open_program(desktop)
    ax.find(window, ("tree", "tree table"), "Estructura libro")
    ax.find(window, "push button", "Reproducir")
    volume = ax.find(window, "slider", "Volumen")
    speed = ax.find(window, "slider", "Velocidad")
    # The value in its unit, and the unit alone as the description: the value is heard once.
    for slider, value, text in ((volume, (0, -40, 0), "dB"), (speed, (100, 50, 300), "%")):
        if ax.value(slider) != value or ax.description(slider) != text:
            ds.fail(f"«{ax.name(slider)}» gives {ax.value(slider)} «{ax.description(slider)}», "
                    f"wanted {value} «{text}»")
    # With no book to open, the program says so in a box first.
    app = ax.application(desktop.app.pid)
    box = ds.wait_for(lambda: next(iter(ax.alert_windows(app)), None), 10, "the box saying there is no book")
    ax.press(ax.find(box, "push button", "Aceptar"))
    ds.wait_for(lambda: not ax.alert_windows(app), 5, "the box to close")
    volume.queryComponent().grabFocus()
    desktop.focus_window()
    desktop.keys("Down")
    ds.wait_for(lambda: ax.value(volume) == (-2, -40, 0) and ax.description(volume) == "dB", 5,
                f"Down on the volume to give −2 dB (it gives {ax.value(volume)} «{ax.description(volume)}»)")
    desktop.stop_program()


if __name__ == "__main__":
    sys.exit(ds.run(test))
