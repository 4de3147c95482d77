"""Screen reader view: the accessible tree of the window with the sample book open. Every
button, slider, field, menu item and the tree has its role and its Spanish name, tree items
carry their heading level, and the sliders expose their values."""

import os
import subprocess
import sys

import pyatspi

import accessible as ax
import desktop_session as ds
from desktop_session import fail, log

# The book plays, so the play button offers to pause.
BUTTONS = ["Pausa", "Detener", "Retroceder párrafo", "Avanzar párrafo", "Marcador anterior",
           "Definir marcador", "Marcador siguiente", "Volumen predeterminado", "Velocidad predeterminada"]
SLIDERS = {"Volumen": (0, -40, 0), "Velocidad": (100, 50, 300)}
MENUS = ["Archivo", "Reproducir", "Volumen", "Velocidad", "Marcadores", "Navegar", "Ayuda"]
MENU_ITEMS = ["Abrir", "Salir", "Reproducir / Pausa", "Detener", "Párrafo siguiente", "Párrafo anterior",
              "¿Dónde estoy?",
              "Subir volumen", "Bajar volumen", "Volumen predeterminado", "Subir velocidad",
              "Bajar velocidad", "Velocidad predeterminada", "Definir marcador", "Marcador siguiente",
              "Marcador anterior", "Eliminar marcador", "Eliminar todos los marcadores", "Título siguiente",
              "Título anterior", "Nivel de navegación", "Página siguiente", "Página anterior",
              "Ir a la página…", "Avanzar 10 segundos", "Retroceder 10 segundos", "Avanzar 1 minuto",
              "Retroceder 1 minuto", "Ir al tiempo…", "Temporizador de apagado…", "Acerca de Parlavoz"]
# The sample book's headings as a listener hears them, with their levels.
HEADINGS = [(1, "Paseo por la montaña"), (1, "Capítulo 1. El camino"), (2, "1.1 La fuente"),
            (2, "1.2 El puente"), (3, "¿Quién cruza primero?"), (1, "Capítulo 2. Más arriba"),
            (2, "2.1 El refugio"), (3, "Una noche fría"), (1, "Capítulo 3. El regreso"),
            (2, "¡Hasta pronto, montaña!")]
TITLE_FIELD = "Paseo por la montaña (de Ana Pérez)"
ITEM_ROLES = ("tree item", "table cell", "list item")
NAMED_ROLES = ("push button", "slider", "text", "menu item", "menu", "tree", "tree table", *ITEM_ROLES)


def collapsed_items(tree):
    found = []
    for _, node in ax.walk(tree):
        if ax.role(node) in ITEM_ROLES:
            states = node.getState()
            if states.contains(pyatspi.STATE_EXPANDABLE) and not states.contains(pyatspi.STATE_EXPANDED):
                found.append(node)
    return found


def expand_all(desktop, tree):
    """Opens every heading, as a listener does: Home, then * expands the whole tree (a
    collapsed tree shows only its top level)."""
    tree.queryComponent().grabFocus()
    desktop.focus_window()
    desktop.keys("Home", "KP_Multiply")
    ds.wait_for(lambda: not collapsed_items(tree), 5, "Home and * to expand the whole tree")


def test(desktop, rest):
    generator = rest[rest.index("--sample-book") + 1]
    subprocess.run(["bash", generator, desktop.dir], check=True, stdout=subprocess.DEVNULL)
    desktop.start_display()
    desktop.start_sound()
    window = ax.open_program(desktop, os.path.join(desktop.dir, "libro"))
    title = ax.field(window, "Título")
    ds.wait_for(lambda: ax.text(title), 20, "the title field to be filled")
    expand_all(desktop, ax.find(window, ("tree", "tree table"), "Estructura libro"))

    nodes = []
    for depth, node in ax.walk(window):
        entry = {"depth": depth, "role": ax.role(node), "name": ax.name(node),
                 "description": ax.description(node), "value": ax.value(node), "node": node}
        nodes.append(entry)
        extra = f" [{entry['description']}]" if entry["description"] else ""
        extra += f" value={entry['value']}" if entry["value"] else ""
        extra += f" text=«{ax.text(node)}»" if entry["role"] == "text" else ""
        log(f"{'  ' * depth}{entry['role']}: «{entry['name']}»{extra}")

    problems = []
    if ax.text(title) != TITLE_FIELD:
        problems.append(f"the title field shows «{ax.text(title)}», wanted «{TITLE_FIELD}»")

    def names(*roles):
        return [n["name"] for n in nodes if n["role"] in roles]

    for wanted in BUTTONS:
        if wanted not in names("push button"):
            problems.append(f"no push button named «{wanted}»")
    for wanted, (current, low, high) in SLIDERS.items():
        found = [n for n in nodes if n["role"] == "slider" and n["name"] == wanted]
        if not found:
            problems.append(f"no slider named «{wanted}»")
        elif found[0]["value"] != (current, low, high):
            problems.append(f"slider «{wanted}» exposes {found[0]['value']}, wanted {(current, low, high)}")
    fields = [name.rstrip(":") for name in names("text")]
    for wanted in ("Título", "Párrafo", "Marcador", "Página", "Tiempo"):
        if wanted not in fields:
            problems.append(f"no field named «{wanted}» (fields: {fields})")
    for wanted in MENUS:
        if wanted not in names("menu", "menu item"):
            problems.append(f"no menu «{wanted}»")
    for wanted in MENU_ITEMS:
        if wanted not in names("menu item"):
            problems.append(f"no menu item «{wanted}»")

    trees = [n for n in nodes if n["role"] in ("tree", "tree table")]
    if not trees or trees[0]["name"] != "Estructura libro":
        problems.append(f"no tree named «Estructura libro» (trees: {[t['name'] for t in trees]})")
    else:
        items = [n for n in nodes if n["role"] in ITEM_ROLES and n["depth"] > trees[0]["depth"]]
        item_names = [i["name"] for i in items]
        for title in ("Capítulo 1. El camino", "1.2 El puente"):
            if not any(i["name"] == title and i["node"].getState().contains(pyatspi.STATE_EXPANDABLE) for i in items):
                problems.append(f"tree item «{title}» does not say that it has subheadings")
        if any(i["name"] == "1.1 La fuente" and i["node"].getState().contains(pyatspi.STATE_EXPANDABLE)
               for i in items):
            problems.append("tree item «1.1 La fuente» says it has subheadings, it has none")
        for level, title in HEADINGS:
            matching = [i for i in items if i["name"] == title]
            if not matching:
                problems.append(f"no tree item «{title}» (items: {item_names})")
            elif not any(f"nivel {level}" in i["description"] for i in matching):
                problems.append(f"tree item «{title}» does not say «nivel {level}» "
                                f"(description «{matching[0]['description']}»)")
    for n in nodes:
        if n["role"] in NAMED_ROLES and not n["name"] and n["role"] not in ("menu",):
            problems.append(f"a {n['role']} without a name at depth {n['depth']}")
    if problems:
        fail("; ".join(problems))


if __name__ == "__main__":
    sys.exit(ds.run(test))
