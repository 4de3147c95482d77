// A tiny generated book for the shell's tests: an NCC with the given headings, one SMIL
// file per heading and one tone WAV that every clip plays a part of.
#pragma once

#include <string>
#include <vector>

#include "temp_folder.h"

struct ShellHeading {
  int level;
  std::string title;  // as written in the NCC, entities included
  int clips;
};

class ShellBook {
 public:
  ShellBook(const std::string& title, const std::vector<ShellHeading>& headings, double clipSeconds = 0.1,
            const std::string& creator = "Ana Prueba");

  const std::string& Folder() const { return folder.Path(); }
  std::string NccPath() const { return Folder() + "/NCC.HTML"; }

 private:
  TempFolder folder;
};
