// Small generated books for the navigator's tests: an NCC with headings at several
// levels, one SMIL file per heading and one short tone shared by every clip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "temp_folder.h"

// How a heading's SMIL file is written.
enum class SectionAudio {
  Clips,           // `clips` clips of the tone
  NoClips,         // a SMIL file without any clip block
  MissingSmil,     // the link names a SMIL file that does not exist
  NoAudioElement,  // `clips` clip lines that name no audio file
};

struct HeadingSpec {
  int level;
  std::string title;  // as written in the NCC, entities included
  int clips = 2;
  SectionAudio audio = SectionAudio::Clips;
};

// Each clip lasts this long; a section of up to 12 clips fits the one-second tone.
inline constexpr double kClipSeconds = 0.08;

class BookFixture {
 public:
  // Headings get ids 1, 2, ... in the order given.
  BookFixture(const std::string& title, const std::vector<HeadingSpec>& headings);

  const std::string& Folder() const { return folder.Path(); }
  std::string NccPath() const { return Folder() + "/NCC.HTML"; }
  // Rewrites the SMIL file of heading `id` with another number of clips; the NCC, and so
  // the book's key, stay the same.
  void RewriteSection(std::uint32_t id, int clips) const;
  // The settings key of the book, from its NCC's fingerprint.
  std::string BookKey() const;
  // The key that the NCC's byte sum named before the fingerprint replaced it.
  std::string LegacyBookKey() const;

  // The texts of one book, for a library's volumes written into a folder of one's own.
  static std::string NccText(const std::string& title, const std::vector<HeadingSpec>& headings,
                             const std::string& smilFolder);
  static std::string SmilText(const std::string& audioName, int clips, SectionAudio audio);
  static void WriteTone(const std::string& path);

 private:
  TempFolder folder;
};
