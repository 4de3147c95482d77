"""The English interface under an English locale, read over AT-SPI as a screen reader does:
the menus, buttons, sliders and fields by their English names, and what the listener is told
(a composed announcement and a fixed one) in English. Every other locale keeps Spanish."""

import os
import subprocess
import sys

import accessible as ax
import desktop_session as ds
from desktop_session import fail

BUTTONS = ["Pause", "Stop", "Previous paragraph", "Next paragraph", "Previous bookmark", "Set bookmark",
           "Next bookmark", "Default volume", "Default speed"]
SLIDERS = ["Volume", "Speed"]
FIELDS = ["Title", "Paragraph", "Bookmark", "Page", "Time"]
MENUS = ["File", "Play", "Volume", "Speed", "Bookmarks", "Navigate", "Help"]
MENU_ITEMS = ["Open", "Exit", "Play / Pause", "Where am I?", "Set bookmark", "Delete all bookmarks",
              "Next heading", "Go to page…", "Sleep timer…", "About Parlavoz"]


def notifications(window):
    # Each notice's text is the label inside it.
    return [ax.name(node.getChildAtIndex(0)) if node.childCount else ax.name(node)
            for _, node in ax.walk(window, prune=ax.TREES) if ax.role(node) == "notification"]


def said(window, wanted, key):
    try:
        ds.wait_for(lambda: wanted in notifications(window), 10, f"«{wanted}» said after {key}")
    except ds.TestFailure:
        fail(f"«{wanted}» not said after {key}; the notices say {notifications(window)}")


def test(desktop, rest):
    generator = rest[rest.index("--sample-book") + 1]
    subprocess.run(["bash", generator, desktop.dir], check=True, stdout=subprocess.DEVNULL)
    desktop.env.update({"LANG": "en_US.UTF-8"})
    for variable in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        desktop.env.pop(variable, None)
    desktop.start_display()
    desktop.start_sound()
    window = ax.open_program(desktop, os.path.join(desktop.dir, "libro"))
    title = ax.field(window, "Title")
    ds.wait_for(lambda: ax.text(title), 20, "the title field to be filled")

    problems = []
    if ax.text(title) != "Paseo por la montaña, by Ana Pérez":
        problems.append(f"the title field shows «{ax.text(title)}»")
    names = {}
    for _, node in ax.walk(window, prune=ax.TREES):
        names.setdefault(ax.role(node), []).append(ax.name(node))
    wanted_by_role = [("push button", BUTTONS), ("slider", SLIDERS), ("menu", MENUS),
                      ("menu item", MENU_ITEMS)]
    for role, wanted in wanted_by_role:
        missing = [w for w in wanted if w not in names.get(role, []) and w not in names.get("menu item", [])]
        if missing:
            problems.append(f"no {role} named {missing} (found {names.get(role, [])})")
    fields = [n.rstrip(":") for n in names.get("text", [])]
    missing = [f for f in FIELDS if f not in fields]
    if missing:
        problems.append(f"no field named {missing} (fields: {fields})")
    tree = ax.find(window, ax.TREES, "Book structure")
    if tree is None:
        problems.append("no tree named «Book structure»")

    # The book opened is told with its author, and a slider's change with its unit.
    ds.wait_for(lambda: any(", by Ana Pérez" in n for n in notifications(window)), 20,
                "the book to be announced in English")
    desktop.focus_window()
    desktop.keys("F12")
    said(window, "Speed 105 %", "F12")
    desktop.keys("ctrl+s")
    said(window, "Stopped", "Ctrl+S")
    if problems:
        fail("; ".join(problems))


if __name__ == "__main__":
    sys.exit(ds.run(test))
