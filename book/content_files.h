// The content documents a volume's text lies in, for a search over the whole book.
#pragma once

#include <string>
#include <vector>

#include "book/book_model.h"

// What ContentFilesOf needs of a volume, taken from it on the UI thread.
struct VolumeSmilFiles {
  std::string textFolder;              // TextLinkFolder (text_link.h)
  std::vector<std::string> smilPaths;  // full paths, in reading order, each once
  std::string navigationPath;          // the NCC, whose text is no content of the book
};

// The volume's SMIL files: a DAISY 3 volume's spine, else the headings' files in heading
// order. UI thread.
[[nodiscard]] VolumeSmilFiles SmilFilesOf(const BookVolume& volume);

// The distinct content files the SMIL files' text elements link to, as full paths inside
// textFolder: in the order of the SMIL files, then of first appearance in each. Files are
// named as their first link writes them (matched without regard to ASCII case) and are
// not looked for on disk. Each SMIL file is read once; one that cannot be read adds
// nothing. Any thread.
[[nodiscard]] std::vector<std::string> ContentFilesOf(const VolumeSmilFiles& files);
