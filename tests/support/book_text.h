// The texts of small generated books: an NCC whose headings link s1.smil, s2.smil, ... in
// order, and SMIL files whose clips play consecutive parts of one audio file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BookHeading {
  int level;
  std::string title;  // as written in the NCC, entities included
};

// Heading i links smilFolder + SmilName(i).
std::string NccText(const std::string& title, const std::string& creator,
                    const std::vector<BookHeading>& headings, const std::string& smilFolder = "");
std::string SmilName(std::size_t id);
// One seq block of `clips` clips, clip k from k * clipSeconds to (k + 1) * clipSeconds.
std::string SmilText(const std::string& audioName, int clips, double clipSeconds);
// FNV-1a 64 written out plainly, to check a book's fingerprint against.
std::uint64_t ReferenceFnv1a64(std::string_view bytes);
