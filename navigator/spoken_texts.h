// What the listener hears said after a command: short Spanish texts for the screen reader,
// built from display text (UTF-8). No Qt.
#pragma once

#include <cstdint>
#include <string>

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
// The volume in hundredths of a decibel: «Volumen máximo» at 0, else «Volumen −6 dB»
// (a decimal comma where needed: «Volumen −2,5 dB»).
std::string SpokenVolume(std::int32_t level);
// «Velocidad normal» at 100 %, else «Velocidad 120 %».
std::string SpokenSpeed(std::int32_t percent);

// The level H and Mayúscula+H move by: «Nivel 2», or «Todos los niveles» for 0.
std::string SpokenNavigationLevel(int level);
// At the end met by H (last) or Mayúscula+H (first): «Último título de nivel 2», «Primer título».
std::string SpokenHeadingsEnd(bool last, int level);

// «Página 12», by the page's label.
std::string SpokenPage(const std::string& label);
// «No hay ninguna página xii».
std::string SpokenNoSuchPage(const std::string& typed);
// «Minuto M de N»: the minute the reading is in, of the book's minutes.
std::string SpokenMinute(double elapsed, double total);
// «El libro dura 2:45:10».
std::string SpokenBookLength(double total);
// After a skip or a time chosen: where the reading stands, «0:12:44».
std::string SpokenTime(double elapsed);
// The sleep timer set: «Temporizador de apagado: 30 minutos».
std::string SpokenSleepMinutes(int minutes);

inline constexpr const char* kSpokenFirstPage = "Primera página";
inline constexpr const char* kSpokenLastPage = "Última página";
inline constexpr const char* kSpokenNoPages = "El libro no tiene páginas";
inline constexpr const char* kSpokenStartOfBook = "Principio del libro";
inline constexpr const char* kSpokenTimeNotKnown = "El tiempo del libro aún se está calculando";
inline constexpr const char* kSpokenNoSuchTime = "Tiempo no válido";
inline constexpr const char* kSpokenSleepAtHeadingEnd = "Temporizador de apagado: al final de este título";
inline constexpr const char* kSpokenSleepOff = "Temporizador de apagado desactivado";
inline constexpr const char* kSpokenSleepSoon = "Falta un minuto para el apagado";
inline constexpr const char* kSpokenSleepEnded = "Lectura en pausa por el temporizador";

// The Navegar menu's questions: titles, field labels and the sleep timer's choices.
inline constexpr const char* kGoToPageTitle = "Ir a la página";
inline constexpr const char* kGoToPageLabel = "&Página (número o texto):";
inline constexpr const char* kGoToTimeTitle = "Ir al tiempo";
inline constexpr const char* kGoToTimeLabel = "&Tiempo (h:mm:ss):";
inline constexpr const char* kSleepTimerTitle = "Temporizador de apagado";
inline constexpr const char* kSleepTimerLabel = "&Detener la lectura:";
inline constexpr const char* kSleepAtHeadingEndChoice = "Al final de este título";
inline constexpr const char* kSleepOffChoice = "Desactivado";

inline constexpr const char* kSpokenFirstClip = "Primer párrafo";
inline constexpr const char* kSpokenLastClip = "Último párrafo";
inline constexpr const char* kSpokenStopped = "Detenido";
inline constexpr const char* kSpokenPaused = "Pausa";
inline constexpr const char* kSpokenEndOfBook = "Fin del libro";
