/*
 * Assembles the text of small talking books as strings and leaves writing them to the caller.
 * NccText and SmilName share a numbering that starts at 1, so the first heading gets id h1 and
 * links s1.smil; the SMIL files have to be saved under those names. Text is pasted in as given,
 * markup included.
 */
#include "book_text.h"

#include <cstdio>

namespace {

std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

std::string NccText(const std::string& title, const std::string& creator,
                    const std::vector<BookHeading>& headings, const std::string& smilFolder) {
  std::string ncc = "<html>\n<head>\n<meta name=\"dc:title\" content=\"" + title +
                    "\" />\n<meta name=\"dc:creator\" content=\"" + creator + "\" />\n</head>\n";
  ncc += "<body>\n";
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const std::string level = std::to_string(headings[i].level);
    ncc += "<h" + level + " id=\"h" + std::to_string(i + 1) + "\"><a href=\"" + smilFolder + SmilName(i + 1) +
           "#p1\">" + headings[i].title + "</a></h" + level + ">\n";
  }
  return ncc + "</body>\n</html>\n";
}

std::string SmilName(std::size_t id) {
  return "s" + std::to_string(id) + ".smil";
}

std::string SmilText(const std::string& audioName, int clips, double clipSeconds) {
  std::string smil = "<smil>\n<body>\n<seq>\n";
  for (int k = 0; k < clips; ++k) {
    // Both edges are computed from k instead of being added up, so a clip's end and the next one's
    // begin print alike: with 2.5 seconds, clip 1 runs from 2.500 to 5.000.
    smil += "<audio src=\"" + audioName + "\" clip-begin=\"npt=" + Seconds(k * clipSeconds) +
            "s\" clip-end=\"npt=" + Seconds((k + 1) * clipSeconds) + "s\" id=\"a" + std::to_string(k + 1) +
            "\"/>\n";
  }
  return smil + "</seq>\n</body>\n</smil>\n";
}

std::uint64_t ReferenceFnv1a64(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  // Reading as unsigned char keeps bytes above 127 from being sign-extended into the hash.
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}
