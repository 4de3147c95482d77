// What the listener hears said after a command: short Spanish texts for the screen reader,
// built from display text (UTF-8). No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The listener's language. The texts below are Spanish; the app may give a translation
// (context, Spanish text or template with %1, %2) → text, which every function below then
// speaks through. Without one, Spanish.
using SpokenTranslation = std::string (*)(const char* context, const char* spanish);
void SetSpokenTranslation(SpokenTranslation translation);

// Marks a fixed phrase for the translators (context "Spoken"); the phrase handed on stays
// Spanish, and the app translates it where it says it.
constexpr const char* SpokenPhrase(const char* /*context*/, const char* spanish) {
  return spanish;
}

// A fixed phrase below (or any text) in the listener's language, for a text made of several.
std::string SpokenInListenersLanguage(const std::string& phrase);
// A heading as a screen reader says a tree item: «<título>, nivel N»; the book's own root
// (level 0) by its title alone.
std::string SpokenHeading(const std::string& title, int level);
// «<título>, de <autor>», or the title alone when there is no creator.
std::string SpokenBook(const std::string& title, const std::string& creator);
// Where the reading stands: «<heading>, párrafo N de M».
std::string SpokenPosition(const std::string& heading, std::uint32_t index, std::uint32_t count);
// «Párrafo N de M».
std::string SpokenClip(std::uint32_t index, std::uint32_t count);
// «Marcador N de M».
std::string SpokenBookmark(std::uint32_t index, std::uint32_t count);
// «Sin marcadores», «1 marcador», «N marcadores».
std::string SpokenBookmarkCount(std::uint32_t count);
// «Marcador borrado. 2 marcadores»: the bookmarks left.
std::string SpokenBookmarkDeleted(std::uint32_t left);
// The volume in hundredths of a decibel: «Volumen máximo» at 0, else «Volumen −6 dB»
// (a decimal comma where needed: «Volumen −2,5 dB»).
std::string SpokenVolume(std::int32_t level);
// «Velocidad normal» at 100 %, else «Velocidad 120 %».
std::string SpokenSpeed(std::int32_t percent);
// The page and time fields' «<part> de <whole>»: «12 de 240», «0:12:34 de 2:45:10».
std::string PartOfWhole(const std::string& part, const std::string& whole);

// The level H and Mayúscula+H move by: «Nivel 2», or «Todos los niveles» for 0.
std::string SpokenNavigationLevel(int level);
// At the end met by H (last) or Mayúscula+H (first): «Último título de nivel 2», «Primer título».
std::string SpokenHeadingsEnd(bool last, int level);

// «Página 12», by the page's label.
std::string SpokenPage(const std::string& label);
// «Página 12 de 240», by the page's label and the book's number of pages.
// The page field: «12 de 240», or «281 (4 de 4)» where the printed label is not the page's number
// in the book's list of pages (1-based).
std::string PageOfPages(const std::string& label, std::size_t number, std::size_t count);
std::string SpokenPageOf(const std::string& label, std::size_t number, std::size_t count);
// «No hay ninguna página xii».
std::string SpokenNoSuchPage(const std::string& typed);
// «Minuto M de N»: the minute the reading is in, of the book's minutes.
std::string SpokenMinute(double elapsed, double total);
// The same in a book read by the synthetic voice, whose times are estimated from its text:
// «Minuto M de N (aproximado)».
std::string SpokenApproximateMinute(double elapsed, double total);
// A language that no installed voice speaks: «No hay voz para el idioma «xx»; se lee con la voz
// «NAME».».
std::string SpokenNoVoice(const std::string& language, const std::string& voiceName);
// «El libro dura 2:45:10».
std::string SpokenBookLength(double total);
// After a skip or a time chosen: where the reading stands, «0:12:44».
std::string SpokenTime(double elapsed);
// The reading ran on past a heading whose sound is missing: «Se salta el título X: falta su sonido».
std::string SpokenSkippedHeading(const std::string& title);
// A heading opened in the tree with Derecha: «Expandido, 3 subtítulos».
std::string SpokenExpanded(std::size_t children);
// A choice of the sleep timer: «30 minutos».
std::string SpokenMinutes(int minutes);
// The sleep timer set: «Temporizador de apagado: 30 minutos».
std::string SpokenSleepMinutes(int minutes);

inline constexpr const char* kSpokenRecentBooksCleared =
    SpokenPhrase("Spoken", "Lista de libros recientes borrada");
inline constexpr const char* kSpokenNoOutput = SpokenPhrase("Spoken", "No hay salida de sonido");
inline constexpr const char* kSpokenFirstPage = SpokenPhrase("Spoken", "Primera página");
inline constexpr const char* kSpokenLastPage = SpokenPhrase("Spoken", "Última página");
inline constexpr const char* kSpokenNoPages = SpokenPhrase("Spoken", "El libro no tiene páginas");
inline constexpr const char* kSpokenStartOfBook = SpokenPhrase("Spoken", "Principio del libro");
inline constexpr const char* kSpokenTimeNotKnown =
    SpokenPhrase("Spoken", "El tiempo del libro aún se está calculando");
inline constexpr const char* kSpokenNoSuchTime = SpokenPhrase("Spoken", "Tiempo no válido");
inline constexpr const char* kSpokenSleepAtHeadingEnd =
    SpokenPhrase("Spoken", "Temporizador de apagado: al final de este título");
inline constexpr const char* kSpokenSleepOff = SpokenPhrase("Spoken", "Temporizador de apagado desactivado");
inline constexpr const char* kSpokenSleepSoon = SpokenPhrase("Spoken", "Falta un minuto para el apagado");
inline constexpr const char* kSpokenSleepEnded =
    SpokenPhrase("Spoken", "Lectura en pausa por el temporizador");

// The Navegar menu's questions: titles, field labels and the sleep timer's choices.
inline constexpr const char* kGoToPageTitle = SpokenPhrase("Spoken", "Ir a la página");
inline constexpr const char* kGoToPageLabel = SpokenPhrase("Spoken", "&Página (número o texto):");
inline constexpr const char* kGoToTimeTitle = SpokenPhrase("Spoken", "Ir al tiempo");
inline constexpr const char* kGoToTimeLabel = SpokenPhrase("Spoken", "&Tiempo (h:mm:ss):");
inline constexpr const char* kSleepTimerTitle = SpokenPhrase("Spoken", "Temporizador de apagado");
inline constexpr const char* kSleepTimerLabel = SpokenPhrase("Spoken", "&Detener la lectura:");
inline constexpr const char* kSleepAtHeadingEndChoice = SpokenPhrase("Spoken", "Al final de este título");
inline constexpr const char* kSleepOffChoice = SpokenPhrase("Spoken", "Desactivado");

inline constexpr const char* kSpokenFirstClip = SpokenPhrase("Spoken", "Primer párrafo");
inline constexpr const char* kSpokenLastClip = SpokenPhrase("Spoken", "Último párrafo");
inline constexpr const char* kSpokenStopped = SpokenPhrase("Spoken", "Detenido");
inline constexpr const char* kSpokenPaused = SpokenPhrase("Spoken", "Pausa");
inline constexpr const char* kSpokenPlaying = SpokenPhrase("Spoken", "Reproduciendo");
inline constexpr const char* kSpokenNoBook = SpokenPhrase("Spoken", "No hay ningún libro abierto");
inline constexpr const char* kSpokenAllBookmarksDeleted = SpokenPhrase("Spoken", "Marcadores borrados");
inline constexpr const char* kSpokenCollapsed = SpokenPhrase("Spoken", "Contraído");
inline constexpr const char* kSpokenEndOfBook = SpokenPhrase("Spoken", "Fin del libro");
