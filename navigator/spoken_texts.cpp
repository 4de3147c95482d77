/*
 * Builds the phrases the listener hears from Spanish templates. Said passes a template through the
 * translation the app has set, or leaves it in Spanish, and FillText then puts the values in place
 * of %1, %2 and %3. Translating comes before filling, so the translation is asked for a fixed
 * template and not for a text with values in it. Longer phrases are made by filling one template
 * with the result of another, as SpokenPageOf does with PageOfPages.
 */
#include "navigator/spoken_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "navigator/message_text.h"
#include "navigator/time_text.h"

namespace {

// Shared by all the texts and read at each call: a change shows in phrases built afterwards, not
// in those already returned. No lock guards it, so set it on the thread that builds them.
SpokenTranslation spokenTranslation = nullptr;

// The translators' tools read the calls of this name as (context, text) to translate.
std::string Said(const char* context, const char* spanish) {
  return spokenTranslation != nullptr ? spokenTranslation(context, spanish) : std::string(spanish);
}

std::string Number(std::uint32_t value) {
  return std::to_string(value);
}

}  // namespace

void SetSpokenTranslation(SpokenTranslation translation) {
  spokenTranslation = translation;
}

std::string SpokenInListenersLanguage(const std::string& phrase) {
  // The phrase itself is what the translation is asked for, so it has to match the marked Spanish
  // text exactly.
  return Said("Spoken", phrase.c_str());
}

std::string SpokenHeading(const std::string& title, int level) {
  // Negative levels are treated like the root's 0.
  if (level <= 0) return title;
  return FillText(Said("Spoken", "%1, nivel %2"), {title, std::to_string(level)});
}

std::string SpokenBook(const std::string& title, const std::string& creator) {
  if (creator.empty()) return title;
  return FillText(Said("Spoken", "%1, de %2"), {title, creator});
}

std::string SpokenPosition(const std::string& heading, std::uint32_t index, std::uint32_t count) {
  // The numbers are said as given: the index must already count from 1.
  return FillText(Said("Spoken", "%1, párrafo %2 de %3"), {heading, Number(index), Number(count)});
}

std::string SpokenClip(std::uint32_t index, std::uint32_t count) {
  return FillText(Said("Spoken", "Párrafo %1 de %2"), {Number(index), Number(count)});
}

std::string SpokenBookmark(std::uint32_t index, std::uint32_t count) {
  return FillText(Said("Spoken", "Marcador %1 de %2"), {Number(index), Number(count)});
}

std::string SpokenBookmarkCount(std::uint32_t count) {
  // None and one have phrases of their own, because the noun changes with the number.
  if (count == 0) return Said("Spoken", "Sin marcadores");
  if (count == 1) return Said("Spoken", "1 marcador");
  return FillText(Said("Spoken", "%1 marcadores"), {Number(count)});
}

std::string SpokenBookmarkDeleted(std::uint32_t left) {
  // The count is a finished phrase, already translated, when it fills %1: 2 left gives «Marcador
  // borrado. 2 marcadores».
  return FillText(Said("Spoken", "Marcador borrado. %1"), {SpokenBookmarkCount(left)});
}

std::string SpokenSkippedHeading(const std::string& title) {
  return FillText(Said("Spoken", "Se salta el título %1: falta su sonido"), {title});
}

std::string SpokenExpanded(std::size_t children) {
  // Only 1 takes the singular; 0 would go through the plural template.
  if (children == 1) return Said("Spoken", "Expandido, 1 subtítulo");
  return FillText(Said("Spoken", "Expandido, %1 subtítulos"), {std::to_string(children)});
}

std::string SpokenNavigationLevel(int level) {
  if (level == 0) return Said("Spoken", "Todos los niveles");
  return FillText(Said("Spoken", "Nivel %1"), {std::to_string(level)});
}

std::string SpokenHeadingsEnd(bool last, int level) {
  // The choice is made between whole calls of Said, not inside one, so that the translators' tools
  // find each literal beside its context.
  if (level == 0) return last ? Said("Spoken", "Último título") : Said("Spoken", "Primer título");
  return FillText(
      last ? Said("Spoken", "Último título de nivel %1") : Said("Spoken", "Primer título de nivel %1"),
      {std::to_string(level)});
}

std::string SpokenVolume(std::int32_t level) {
  if (level >= 0) return Said("Spoken", "Volumen máximo");
  // Hundredths to tenths, halves rounded away from zero: −254 gives 25 and −255 gives 26.
  const std::int32_t tenths = (std::abs(level) + 5) / 10;
  // U+2212, which speech says as «menos».
  if (tenths % 10 == 0) return FillText(Said("Spoken", "Volumen \u2212%1 dB"), {std::to_string(tenths / 10)});
  // 25 tenths split into 2 and 5, «Volumen −2,5 dB»; 60 tenths have no remainder and were said
  // above as «Volumen −6 dB».
  return FillText(Said("Spoken", "Volumen \u2212%1,%2 dB"),
                  {std::to_string(tenths / 10), std::to_string(tenths % 10)});
}

std::string SpokenSpeed(std::int32_t percent) {
  if (percent == 100) return Said("Spoken", "Velocidad normal");
  return FillText(Said("Spoken", "Velocidad %1 %"), {std::to_string(percent)});
}

std::string PartOfWhole(const std::string& part, const std::string& whole) {
  return FillText(Said("Spoken", "%1 de %2"), {part, whole});
}

std::string SpokenPage(const std::string& label) {
  return FillText(Said("Spoken", "Página %1"), {label});
}

// The label is compared as text, not as a number: «012» at place 12 of 240 counts as different and
// gives «012 (12 de 240)».
std::string PageOfPages(const std::string& label, std::size_t number, std::size_t count) {
  // A printed label apart from the page's place in the list («281» of 4 pages) shows both.
  if (label == std::to_string(number)) return PartOfWhole(label, std::to_string(count));
  return FillText(Said("Spoken", "%1 (%2 de %3)"), {label, std::to_string(number), std::to_string(count)});
}

std::string SpokenPageOf(const std::string& label, std::size_t number, std::size_t count) {
  // The whole «12 de 240» goes in as if it were the label, giving «Página 12 de 240».
  return SpokenPage(PageOfPages(label, number, count));
}

std::string SpokenNoSuchPage(const std::string& typed) {
  return FillText(Said("Spoken", "No hay ninguna página %1"), {typed});
}

std::string SpokenMinute(double elapsed, double total) {
  // A minute begun counts as one: 2:45:10 is 9910 seconds, 165.2 minutes, so 166. The floor of 1
  // keeps a total of 0 from giving «de 0».
  const auto minutes = static_cast<long>(std::max(std::ceil(total / 60.0), 1.0));
  // Minutes count from 1: 764 seconds are 12 full minutes, so the reading is in minute 13. At the
  // very end of a 600 second book the sum gives 11, and the bound brings it back to 10; a negative
  // time counts as 0.
  const long minute = std::min(static_cast<long>(std::max(elapsed, 0.0) / 60.0) + 1, minutes);
  return FillText(Said("Spoken", "Minuto %1 de %2"), {std::to_string(minute), std::to_string(minutes)});
}

std::string SpokenApproximateMinute(double elapsed, double total) {
  // Wraps the finished phrase, so the rounding and bounds are those of SpokenMinute.
  return FillText(Said("Spoken", "%1 (aproximado)"), {SpokenMinute(elapsed, total)});
}

std::string SpokenNoVoice(const std::string& language, const std::string& voiceName) {
  return FillText(Said("Spoken", "No hay voz para el idioma «%1»; se lee con la voz «%2»."),
                  {language, voiceName});
}

std::string SpokenBookLength(double total) {
  return FillText(Said("Spoken", "El libro dura %1"), {FormatClock(total)});
}

std::string SpokenTime(double elapsed) {
  // Figures alone, with no template, so the translation is not asked.
  return FormatClock(elapsed);
}

std::string SpokenMinutes(int minutes) {
  return FillText(Said("Spoken", "%1 minutos"), {std::to_string(minutes)});
}

std::string SpokenSleepMinutes(int minutes) {
  // A sentence of its own rather than SpokenMinutes within another, so a translation can place the
  // number where its grammar needs it.
  return FillText(Said("Spoken", "Temporizador de apagado: %1 minutos"), {std::to_string(minutes)});
}
