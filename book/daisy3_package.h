// The package file (.opf) of a DAISY 3 book: its metadata, the navigation file the
// manifest names and the spine's SMIL files. Any thread: no shared state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Daisy3Package {
  // Texts as the file writes them (references kept), blanks collapsed, at most 511 bytes;
  // the first element of each name counts. The identifier is the one the package's
  // unique-identifier names, else the first.
  std::string title;
  std::string creator;
  std::string description;
  std::string identifier;
  std::string language;
  std::string source;
  std::string type;
  std::string narrator;   // the dtb:narrator meta
  std::string totalTime;  // the dtb:totalTime meta, as written
  // Links as written in the manifest (relative to the package's folder, references not
  // decoded): the spine's SMIL items in spine order, each once, and the navigation file
  // (the spine's toc item, else the manifest's NCX item); empty when there is none.
  std::vector<std::string> spine;
  std::string navigation;
};

[[nodiscard]] Daisy3Package ReadDaisy3Package(std::string_view opf);
