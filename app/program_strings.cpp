#include "app/program_strings.h"

#include "resources/string_table.h"

QString ProgramString(int id) {
  const std::string_view text = StringTableText(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
