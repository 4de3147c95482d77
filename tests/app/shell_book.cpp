#include "tests/app/shell_book.h"

#include <cstdio>

#include "tests/support/tone_files.h"

namespace {

std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

ShellBook::ShellBook(const std::string& title, const std::vector<ShellHeading>& headings, double clipSeconds,
                     const std::string& creator) {
  std::string ncc = "<html>\n<head>\n<meta name=\"dc:title\" content=\"" + title +
                    "\" />\n<meta name=\"dc:creator\" content=\"" + creator + "\" />\n</head>\n<body>\n";
  int longest = 1;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const std::string level = std::to_string(headings[i].level);
    const std::string smil = "s" + std::to_string(i + 1) + ".smil";
    ncc += "<h" + level + " id=\"h" + std::to_string(i + 1) + "\"><a href=\"" + smil + "#a1\">" +
           headings[i].title + "</a></h" + level + ">\n";
    std::string text = "<smil>\n<body>\n<seq>\n";
    for (int k = 0; k < headings[i].clips; ++k) {
      text += "<audio src=\"tone.wav\" clip-begin=\"npt=" + Seconds(k * clipSeconds) +
              "s\" clip-end=\"npt=" + Seconds((k + 1) * clipSeconds) + "s\" id=\"a" + std::to_string(k + 1) +
              "\"/>\n";
    }
    text += "</seq>\n</body>\n</smil>\n";
    folder.Write(smil, text);
    longest = std::max(longest, headings[i].clips);
  }
  ncc += "</body>\n</html>\n";
  folder.Write("NCC.HTML", ncc);
  WriteToneWav(Folder() + "/tone.wav", longest * clipSeconds + 0.5);
}
