// Feeds arbitrary bytes to the reading of a book's text, written to a file as a DTBook (XML)
// and as HTML tag soup, and asks the read text what the view and the search ask of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "book/content_text.h"
#include "fuzz_folder.h"

namespace {

const std::string& BookFolder() {
  static const std::string folder = FuzzFolder::Path("parlavoz-fuzz-text-XXXXXX") + "/";
  return folder;
}

void Exercise(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = BookFolder() + name;
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  const std::shared_ptr<const ContentText> text = ReadContentText(path, BookFolder());
  if (!text) return;
  for (std::size_t part = 0; part < text->PartCount(); ++part) {
    if (text->PartBegin(part) > text->PartEnd(part)) __builtin_trap();
  }
  const std::size_t blocks = text->Blocks().size();
  for (std::size_t block = 0; block < blocks && block < 64; ++block) {
    const TextBlock& shown = text->Blocks()[block];
    for (const TextSpan& span : shown.spans) {
      if (span.begin > span.end || span.end > shown.text.size()) __builtin_trap();
    }
    const TextPoint point{static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(shown.text.size() / 2)};
    for (const std::string& id : text->IdsAt(point)) {
      if (const std::optional<TextRange> range = text->RangeOf(id)) (void)text->TextIn(*range);
    }
    (void)text->PartOf(static_cast<std::uint32_t>(block));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Exercise("x.xml", data, size);
  Exercise("x.html", data, size);
  return 0;
}
