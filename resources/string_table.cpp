/*
 * Keeps the program's Spanish texts in a compile-time array of id and text pairs, and finds one by
 * scanning it. Placeholders are returned unfilled and come in two styles, printf's (%d, %u, %s)
 * and Qt's (%1), so whoever fills in a text must use the matching way. A change to an entry's
 * placeholders therefore has to go with a change where that text is used.
 */
#include "resources/string_table.h"

#include <utility>

namespace {

// Sized by its entries, so that a new text is one line.
constexpr std::pair<int, std::string_view> kStrings[]{
    {106, "Abrir libro"},
    {107, "Libro DAISY"},
    {108, "Estructura libro"},
    {109, "%d de %d"},
    {110, "Libros y bibliotecas DAISY"},
    {111, "Biblioteca DAISY"},
    {112,
     "Parlavoz reproduce libros hablados DAISY 2.02 y DAISY 3, en carpetas o en archivos ZIP. Muestra la "
     "estructura del libro, lee sus secciones párrafo a párrafo, recuerda dónde se dejó la lectura, el "
     "volumen y la velocidad de cada libro, y permite definir marcadores para volver a ellos. Se maneja por "
     "completo con el teclado."},
    {113, "El marcador se ha definido correctamente en el párrafo %u de un total de %u párrafos."},
    {114, "No se ha podido abrir el libro."},
    {115, "Error al intentar crear la ventana de la aplicación"},
    {116, "No se ha podido localizar el marcador."},
    {117,
     "No hay marcador definido en el párrafo %u de un total de %u párrafos.\n"
     "Asegúrese que se encuentra en un marcador.\n"
     "Quizás le resulte mas sencillo situarse en el marcador a eliminar si hace una pausa en la "
     "reproducción, se sitúa en el marcador a eliminar y vuelve a ejecutar este comando."},
    {118, "¿Está seguro que desea eliminar todos los marcadores definidos para esta obra?"},
    {119, "%u de %u"},
    {120, "%s (de %s)"},
    {121,
     "No se puede reproducir el sonido del libro. Compruebe que sus archivos de audio existen y que hay "
     "una salida de sonido disponible."},
    {122, "No se han podido leer estos volúmenes de la biblioteca: %1"},
    {123,
     "No se ha abierto el archivo ZIP %1: descomprimido ocuparía demasiado, más de 4 GB o mucho más de lo "
     "que cabe esperar de su tamaño."},
    {125,
     "No se ha podido guardar la configuración del libro (posición, marcadores, volumen o velocidad). La "
     "lectura sigue, pero no se recordará."},
    {126, "No se encuentra el último libro leído, en la carpeta %1."},
    {127, "No hay ningún libro abierto. Pulse Control+A para abrir uno."},
    {128, "Este libro no tiene nada que reproducir: ninguna de sus secciones tiene sonido."},
    {129,
     "No se puede reproducir el archivo de sonido %1 del libro. Compruebe que existe, que se puede leer y "
     "que hay una salida de sonido disponible."},
    {134, "Abriendo %1…"},
    {135, "Se ha cancelado la apertura del libro."},
    {136, "No se ha abierto el archivo ZIP %1: no queda espacio en el disco para descomprimirlo."},
    {137, "Terminado."},
    {138, "Cancelando…"},
    {139, "No se ha podido abrir el libro: no se encuentra su archivo de navegación (.ncx)."},
    {142,
     "No se puede acceder a la salida de sonido (%1). La lectura se queda donde estaba y seguirá desde ahí "
     "cuando vuelva la salida."},
    {143, "No se encuentra el libro %1: su carpeta %2 ya no está."},
};

}  // namespace

// Stops at the first match, so the entries need no order, but a second entry with the same id
// would never be reached. Id 109 returns "%d de %d" at the fourth entry. The view points at a
// string literal, so it stays valid for the whole run and nobody frees it.
std::string_view StringTableText(int id) {
  for (const auto& [entryId, text] : kStrings) {
    if (entryId == id) return text;
  }
  // Id 124, which lies in a gap, passes every entry and ends here. The view's data() is null, so
  // test it with empty() before handing the pointer to a C function.
  return {};
}
