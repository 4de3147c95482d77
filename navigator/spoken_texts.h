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

inline constexpr const char* kSpokenFirstClip = "Primer párrafo";
inline constexpr const char* kSpokenLastClip = "Último párrafo";
inline constexpr const char* kSpokenStopped = "Detenido";
inline constexpr const char* kSpokenPaused = "Pausa";
inline constexpr const char* kSpokenEndOfBook = "Fin del libro";
