// Small books whose SMIL files link a text: a DAISY 2.02 NCC and a DAISY 3 package
// written by the tests that need their clips' text links.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "book/book_loader.h"
#include "book/section_tree.h"

// The first volume of the book at path (a folder, or a file to load it at) with its tree
// built; none when either fails.
inline BookVolume* OpenBuiltVolume(const std::string& path) {
  VolumeList* list = std::filesystem::is_directory(path) ? LoadBook(path) : LoadBookAt(path);
  if (!list || !list->head) return nullptr;
  return BuildSectionTree(list->head, nullptr) == 1 ? list->head : nullptr;
}

// An NCC of h1 headings, each (title, SMIL link).
inline std::string NccOfHeadings(const std::vector<std::pair<std::string, std::string>>& headings) {
  std::string text = "<html><head><meta name=\"dc:title\" content=\"Libro\"/></head><body>\r\n";
  for (const auto& [title, link] : headings)
    text += "<h1><a href=\"" + link + "\">" + title + "</a></h1>\r\n";
  return text + "</body></html>\r\n";
}

// A SMIL file of one par a link, each with one audio clip (the k-th from k to k + 1 s) in
// a bare seq, as DAISY 2.02 producers write them; the par's id is "p" + its number.
inline std::string SmilOfTextLinks(const std::vector<std::string>& links) {
  std::string text = "<smil><body>\r\n<seq dur=\"9s\">\r\n";
  for (std::size_t k = 0; k < links.size(); ++k) {
    const std::string n = std::to_string(k);
    text += "<par endsync=\"last\" id=\"p" + std::to_string(k + 1) + "\">\r\n<text src=\"" + links[k] +
            "\"/>\r\n<seq>\r\n<audio src=\"a.mp3\" clip-begin=\"npt=" + n +
            ".000s\" clip-end=\"npt=" + std::to_string(k + 1) + ".000s\"/>\r\n</seq>\r\n</par>\r\n";
  }
  return text + "</seq>\r\n</body></smil>\r\n";
}

// A DAISY 3 package: its spine and an NCX of flat points, each (label, content src).
inline std::string OpfOfSpine(const std::vector<std::string>& smilFiles) {
  std::string text =
      "<?xml version=\"1.0\"?>\n<package unique-identifier=\"uid\"><metadata><dc-metadata>"
      "<dc:Title>Libro</dc:Title><dc:Identifier id=\"uid\">ID-1</dc:Identifier></dc-metadata></metadata>\n"
      "<manifest>\n<item id=\"ncx\" href=\"book.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n";
  for (std::size_t i = 0; i < smilFiles.size(); ++i)
    text += "<item id=\"s" + std::to_string(i) + "\" href=\"" + smilFiles[i] +
            "\" media-type=\"application/smil\"/>\n";
  text += "</manifest>\n<spine>\n";
  for (std::size_t i = 0; i < smilFiles.size(); ++i)
    text += "<itemref idref=\"s" + std::to_string(i) + "\"/>\n";
  return text + "</spine></package>\n";
}

inline std::string NcxOfPoints(const std::vector<std::pair<std::string, std::string>>& points) {
  std::string text = "<?xml version=\"1.0\"?>\n<ncx version=\"2005-1\"><head/><docTitle><text>Libro</text>";
  text += "</docTitle>\n<navMap>\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    text += "<navPoint id=\"n" + std::to_string(i) + "\" playOrder=\"" + std::to_string(i + 1) +
            "\"><navLabel><text>" + points[i].first + "</text></navLabel><content src=\"" + points[i].second +
            "\"/></navPoint>\n";
  }
  return text + "</navMap>\n</ncx>\n";
}
