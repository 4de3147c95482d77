// A printed page of the book, as the NCC links it: where listeners go to reach page 12.
#pragma once

#include <cstdint>
#include <string>

enum class PageKind : std::int16_t { Normal, Front, Special };

struct PageTarget {
  PageKind kind = PageKind::Normal;
  std::string label;     // the link's text as the NCC's bytes, entities kept, blanks collapsed
  std::string smilRef;   // full path of the SMIL file, confined as heading links are; empty when refused
  std::string fragment;  // the part after "#", character references decoded
  std::uint32_t sectionId = 0;  // the heading the page lies in; 0 when none
};
