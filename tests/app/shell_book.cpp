/*
 * Generates the book in its constructor: one pass writes the SMIL files and gathers the headings
 * and the largest clip count, which the NCC and the WAV then need.
 */
#include "tests/app/shell_book.h"

#include <algorithm>

#include "tests/support/book_text.h"
#include "tests/support/tone_files.h"

ShellBook::ShellBook(const std::string& title, const std::vector<ShellHeading>& headings, double clipSeconds,
                     const std::string& creator) {
  std::vector<BookHeading> plain;
  int longest = 1;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    plain.push_back({headings[i].level, headings[i].title});
    folder.Write(SmilName(i + 1), SmilText("tone.wav", headings[i].clips, clipSeconds));
    longest = std::max(longest, headings[i].clips);
  }
  folder.Write("NCC.HTML", NccText(title, creator, plain));
  // Half a second is spare: at most 4 clips of 0.1 s give 0.9 s.
  WriteToneWav(Folder() + "/tone.wav", longest * clipSeconds + 0.5);
}
