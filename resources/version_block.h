// The program's version block: the fixed file version and the strings of translation
// 040A04E4, compiled in from the build's version. Read through VersionInfo. Qt-free.
#pragma once

#include <cstddef>
#include <cstdint>

struct VersionString {
  const char* name;  // "\StringFileInfo\040A04E4\InternalName" and the like
  const char* value;
};

struct VersionBlock {
  std::uint16_t fileVersion[4];
  std::uint16_t productVersion[4];
  const VersionString* strings;
  std::size_t stringCount;
};

const VersionBlock& ProgramVersionBlock();
