/*
 * Finds the charset a markup file declares and converts bytes from it to UTF-8 with iconv.
 * DeclaredCharset gives a plain lower-case name or an empty string. DecodeInDeclaredCharset checks
 * the name once more, sets aside those the platform decodes itself, maps some to a wider code page
 * and runs the Converter. "Shift_JIS", for one, becomes "shift_jis" and is opened as CP932. No
 * result means that nothing was converted.
 */
#include "book/declared_charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "book/ascii_text.h"
#include "book/character_references.h"
#include "book/markup_tokenizer.h"

namespace {

constexpr std::size_t kMaxCharsetName = 40;

// The name goes to iconv_open: only the letters of character set names pass.
std::string PlainCharsetName(std::string_view name) {
  name = TrimAsciiSpace(name);
  if (name.empty() || name.size() > kMaxCharsetName) return {};
  std::string plain;
  for (char c : name) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_' || c == '.' || c == ':';
    // One such character drops the whole name. A slash is among them, as iconv may read what
    // follows it as options, such as "//IGNORE".
    if (!allowed) return {};
    plain.push_back(LowerAscii(c));
  }
  return plain;
}

// "text/html; charset=Shift_JIS" gives "Shift_JIS".
std::string_view CharsetOfContentType(std::string_view contentType) {
  // Lowering keeps the length, so positions found in this copy fit contentType too. The result is
  // a view into contentType, as the copy dies with the call.
  std::string lower(contentType);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  std::size_t at = lower.find("charset");
  if (at == std::string::npos) return {};
  std::size_t equals = lower.find('=', at);
  if (equals == std::string::npos) return {};
  std::string_view value = contentType.substr(equals + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '"' || value.front() == '\'')) {
    value.remove_prefix(1);
  }
  // With no closing mark the search gives npos, and the rest of the text is the name.
  return value.substr(0, value.find_first_of(" ;\"'"));
}

// Labels that read as UTF-8 or as Windows-1252, as browsers read them: the platform's
// decoding already shows these, and shows UTF-8 in mislabelled files as well.
constexpr std::string_view kPlatformDecodedNames[] = {
    "utf-8",          "utf8",       "unicode-1-1-utf-8",
    "windows-1252",   "cp1252",     "x-cp1252",
    "iso-8859-1",     "iso8859-1",  "iso_8859-1",
    "iso88591",       "latin1",     "l1",
    "csisolatin1",    "iso-ir-100", "cp819",
    "ibm819",         "us-ascii",   "ascii",
    "ansi_x3.4-1968", "csascii",    "iso_8859-1:1987",
};

// Names browsers read as a wider Windows code page than the name says.
constexpr std::pair<std::string_view, const char*> kWiderCodePages[] = {
    {"shift_jis", "CP932"}, {"shift-jis", "CP932"}, {"sjis", "CP932"},
    {"x-sjis", "CP932"},    {"ms_kanji", "CP932"},  {"gb2312", "GBK"},
    {"gb_2312-80", "GBK"},  {"euc-kr", "CP949"},    {"ks_c_5601-1987", "CP949"},
};

bool DecodedByPlatform(const std::string& name) {
  // The prefixes take in whole families, byte order suffix included, such as "utf-16le"; the table
  // matches only complete names in lower case.
  return name.starts_with("utf-16") || name.starts_with("utf-32") || name.starts_with("ucs") ||
         std::find(std::begin(kPlatformDecodedNames), std::end(kPlatformDecodedNames), name) !=
             std::end(kPlatformDecodedNames);
}

std::string IconvName(const std::string& name) {
  // Labels are compared exactly, so the name must be in lower case, as PlainCharsetName leaves it.
  for (const auto& [label, codePage] : kWiderCodePages) {
    if (label == name) return codePage;
  }
  return name;
}

class Converter {
 public:
  explicit Converter(const std::string& from) : handle(iconv_open("UTF-8", from.c_str())) {}
  // The handle has one owner; a copy's destructor would close it a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (IsOpen()) iconv_close(handle);
  }
  // iconv_open reports failure as -1, not as null. Convert may be called only when this is true.
  bool IsOpen() const { return handle != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view bytes) {
    // iconv takes a pointer to non-const input, hence the copy.
    std::string input(bytes);
    std::string out;
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* next = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t result = iconv(handle, &in, &inLeft, &next, &outLeft);
      out.append(buffer, static_cast<std::size_t>(next - buffer));
      // E2BIG only means that the buffer is full: its bytes are already in out, and the next pass
      // goes on from in. Other errors leave in at the byte that failed. For "ab" and a lone 0x81
      // in CP932, two bytes convert; then 0x81 is taken as Windows-1252 and passed over, so the
      // loop still ends.
      if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // A byte the charset cannot read (or a sequence cut off by the end).
      AppendUtf8(Windows1252CodePoint(static_cast<unsigned char>(*in)), &out);
      ++in;
      --inLeft;
      // Puts the converter back into its initial state, so that a shift left by the broken
      // sequence does not change how the following bytes are read.
      iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    char* next = buffer;
    std::size_t outLeft = sizeof buffer;
    // A call without input writes out what iconv may still hold back; without it the last
    // character of some charsets could be lost.
    iconv(handle, nullptr, nullptr, &next, &outLeft);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    return out;
  }

 private:
  iconv_t handle;
};

}  // namespace

std::string DeclaredCharset(std::string_view ncc) {
  MarkupTokenizer tokenizer(ncc);
  MarkupToken token;
  std::string_view fromMeta;
  while (tokenizer.Next(&token)) {
    if (token.kind == MarkupTokenKind::XmlDeclaration) {
      // An encoding here settles the matter, even when PlainCharsetName turns it into an empty
      // name; meta elements count only when there is none.
      if (std::optional<std::string_view> encoding = token.Attribute("encoding"))
        return PlainCharsetName(*encoding);
      continue;
    }
    if (token.kind != MarkupTokenKind::StartTag) continue;
    if (token.NameIs("body")) break;
    // The first meta that gives a name wins. One whose content holds no charset leaves fromMeta
    // empty, so a later one may still fill it.
    if (!token.NameIs("meta") || !fromMeta.empty()) continue;
    std::optional<std::string_view> equiv = token.Attribute("http-equiv");
    if (equiv && EqualsIgnoringAsciiCase(*equiv, "content-type")) {
      fromMeta = CharsetOfContentType(token.Attribute("content").value_or(std::string_view()));
    } else if (std::optional<std::string_view> charset = token.Attribute("charset")) {
      fromMeta = *charset;
    }
  }
  return PlainCharsetName(fromMeta);
}

std::optional<std::string> DecodeInDeclaredCharset(std::string_view bytes, std::string_view charset) {
  std::string name = PlainCharsetName(charset);
  if (name.empty() || DecodedByPlatform(name)) return std::nullopt;
  Converter converter(IconvName(name));
  // A name iconv does not know ends like one left to the platform: no result, and the caller still
  // has the bytes.
  if (!converter.IsOpen()) return std::nullopt;
  return converter.Convert(bytes);
}
