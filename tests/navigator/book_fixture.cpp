#include "tests/navigator/book_fixture.h"

#include <cstdio>

#include "book/book_loader.h"
#include "tests/support/tone_files.h"

namespace {

std::string SmilName(std::size_t id) {
  return "s" + std::to_string(id) + ".smil";
}

std::string Seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

std::string BookFixture::NccText(const std::string& title, const std::vector<HeadingSpec>& headings,
                                 const std::string& smilFolder, std::size_t padTo) {
  std::string ncc =
      "<html>\n<head>\n"
      "<meta name=\"dc:title\" content=\"" +
      title +
      "\" />\n"
      "<meta name=\"dc:creator\" content=\"Ana Prueba\" />\n"
      "</head>\n";
  while (ncc.size() < padTo) ncc += "<!-- relleno relleno relleno relleno relleno relleno relleno -->\n";
  ncc += "<body>\n";
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const std::string level = std::to_string(headings[i].level);
    ncc += "<h" + level + " id=\"h" + std::to_string(i + 1) + "\"><a href=\"" + smilFolder + SmilName(i + 1) +
           "#p1\">" + headings[i].title + "</a></h" + level + ">\n";
  }
  ncc += "</body>\n</html>\n";
  return ncc;
}

std::string BookFixture::SmilText(const std::string& audioName, int clips, SectionAudio audio) {
  std::string smil = "<smil>\n<body>\n";
  if (audio != SectionAudio::NoClips) {
    smil += "<seq>\n";
    for (int k = 0; k < clips; ++k) {
      if (audio == SectionAudio::NoAudioElement) {
        smil += "<text src=\"t.html#x\" id=\"t" + std::to_string(k + 1) + "\"/>\n";
      } else {
        smil += "<audio src=\"" + audioName + "\" clip-begin=\"npt=" + Seconds(k * kClipSeconds) +
                "s\" clip-end=\"npt=" + Seconds((k + 1) * kClipSeconds) + "s\" id=\"a" +
                std::to_string(k + 1) + "\"/>\n";
      }
    }
    smil += "</seq>\n";
  }
  smil += "</body>\n</smil>\n";
  return smil;
}

void BookFixture::WriteTone(const std::string& path) {
  WriteToneWav(path, 1.0);
}

BookFixture::BookFixture(const std::string& title, const std::vector<HeadingSpec>& headings,
                         std::size_t padTo) {
  folder.Write("NCC.HTML", NccText(title, headings, "", padTo));
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (headings[i].audio == SectionAudio::MissingSmil) continue;
    folder.Write(SmilName(i + 1), SmilText("tone.wav", headings[i].clips, headings[i].audio));
  }
  WriteTone(Folder() + "/tone.wav");
}

void BookFixture::RewriteSection(std::uint32_t id, int clips) const {
  folder.Write(SmilName(id), SmilText("tone.wav", clips, SectionAudio::Clips));
}

std::string BookFixture::BookKey() const {
  return "Software\\Parlavoz\\" + std::to_string(BookFingerprint(NccPath()));
}
