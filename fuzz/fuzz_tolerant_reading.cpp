// Feeds arbitrary bytes straight to the tolerant reading, without files: as an NCC
// (headings, declared charset, titles for display) and as a SMIL file (audio elements).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/declared_charset.h"
#include "book/display_text.h"
#include "book/tolerant_ncc.h"
#include "book/tolerant_smil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string charset = DeclaredCharset(bytes);
  for (const TolerantHeading& heading : ReadTolerantHeadings(bytes)) {
    (void)DisplayTitle(heading.title, charset);
  }
  (void)DisplayTitle(bytes.substr(0, 600), charset);
  for (const TolerantClip& clip : ReadTolerantClips(bytes)) (void)DisplayText(clip.src);
  return 0;
}
