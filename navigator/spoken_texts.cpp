#include "navigator/spoken_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "navigator/time_text.h"

std::string SpokenHeading(const std::string& title, int level) {
  if (level <= 0) return title;
  return title + ", nivel " + std::to_string(level);
}

std::string SpokenBook(const std::string& title, const std::string& creator) {
  if (creator.empty()) return title;
  return title + ", de " + creator;
}

std::string SpokenPosition(const std::string& heading, std::uint32_t index, std::uint32_t count) {
  return heading + ", párrafo " + std::to_string(index) + " de " + std::to_string(count);
}

std::string SpokenClip(std::uint32_t index, std::uint32_t count) {
  return "Párrafo " + std::to_string(index) + " de " + std::to_string(count);
}

std::string SpokenBookmark(std::uint32_t index, std::uint32_t count) {
  return "Marcador " + std::to_string(index) + " de " + std::to_string(count);
}

std::string SpokenBookmarkCount(std::uint32_t count) {
  if (count == 0) return "Sin marcadores";
  if (count == 1) return "1 marcador";
  return std::to_string(count) + " marcadores";
}

std::string SpokenNavigationLevel(int level) {
  if (level == 0) return "Todos los niveles";
  return "Nivel " + std::to_string(level);
}

std::string SpokenHeadingsEnd(bool last, int level) {
  const std::string end = last ? "Último título" : "Primer título";
  if (level == 0) return end;
  return end + " de nivel " + std::to_string(level);
}

std::string SpokenVolume(std::int32_t level) {
  if (level >= 0) return "Volumen máximo";
  const std::int32_t tenths = (std::abs(level) + 5) / 10;
  std::string decibels = std::to_string(tenths / 10);
  if (tenths % 10 != 0) decibels += "," + std::to_string(tenths % 10);
  // U+2212, which speech says as «menos».
  return "Volumen \u2212" + decibels + " dB";
}

std::string SpokenSpeed(std::int32_t percent) {
  if (percent == 100) return "Velocidad normal";
  return "Velocidad " + std::to_string(percent) + " %";
}

std::string SpokenPage(const std::string& label) {
  return "Página " + label;
}

std::string SpokenNoSuchPage(const std::string& typed) {
  return "No hay ninguna página " + typed;
}

std::string SpokenMinute(double elapsed, double total) {
  const auto minutes = static_cast<long>(std::max(std::ceil(total / 60.0), 1.0));
  const long minute = std::min(static_cast<long>(std::max(elapsed, 0.0) / 60.0) + 1, minutes);
  return "Minuto " + std::to_string(minute) + " de " + std::to_string(minutes);
}

std::string SpokenBookLength(double total) {
  return "El libro dura " + FormatClock(total);
}

std::string SpokenTime(double elapsed) {
  return FormatClock(elapsed);
}

std::string SpokenSleepMinutes(int minutes) {
  return "Temporizador de apagado: " + std::to_string(minutes) + " minutos";
}
