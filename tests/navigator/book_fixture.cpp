/*
 * Writes a small playable book into a temporary folder: the NCC first, then a SMIL file per
 * heading, then the one tone that the clips share. The static text builders also serve tests that
 * lay out folders of their own. The keys are computed from the NCC on disk, so they follow
 * whatever it holds at the time of the call.
 */
#include "tests/navigator/book_fixture.h"

#include "book/book_loader.h"
#include "tests/support/book_text.h"
#include "tests/support/tone_files.h"

std::string BookFixture::NccText(const std::string& title, const std::vector<HeadingSpec>& headings,
                                 const std::string& smilFolder) {
  std::vector<BookHeading> plain;
  for (const HeadingSpec& heading : headings) plain.push_back({heading.level, heading.title});
  // The leading colons reach the free function, which this member's name would otherwise hide.
  return ::NccText(title, "Ana Prueba", plain, smilFolder);
}

std::string BookFixture::SmilText(const std::string& audioName, int clips, SectionAudio audio) {
  // MissingSmil gets ordinary text here; the constructor is what leaves the file out.
  if (audio == SectionAudio::Clips || audio == SectionAudio::MissingSmil) {
    return ::SmilText(audioName, clips, kClipSeconds);
  }
  std::string smil = "<smil>\n<body>\n";
  if (audio == SectionAudio::NoAudioElement) {
    smil += "<seq>\n";
    for (int k = 0; k < clips; ++k)
      smil += "<text src=\"t.html#x\" id=\"t" + std::to_string(k + 1) + "\"/>\n";
    smil += "</seq>\n";
  }
  return smil + "</body>\n</smil>\n";
}

void BookFixture::WriteTone(const std::string& path) {
  WriteToneWav(path, 1.0);
}

BookFixture::BookFixture(const std::string& title, const std::vector<HeadingSpec>& headings) {
  folder.Write("NCC.HTML", NccText(title, headings, ""));
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (headings[i].audio == SectionAudio::MissingSmil) continue;
    // Index 0 belongs to heading id 1.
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

std::string BookFixture::LegacyBookKey() const {
  return "Software\\Parlavoz\\" + std::to_string(LegacyBookFingerprint(NccPath()));
}
