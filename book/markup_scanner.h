// The five primitives through which every book file is examined: lines are searched for
// upper-case markers whatever the letter case of the line, never parsed as markup.
// Not reentrant: TagAttribute and MetaContent each return a buffer of their own that
// the next call of the same operation overwrites. UI thread only.
#pragma once

#include <cstddef>

#include "book/book_model.h"
#include "book/book_text_file.h"

// Where needle (upper case) begins in text, comparing ASCII letters without regard to
// case; none when absent.
const char* FindInLine(const char* text, const char* needle);

// The double-quoted value that follows attribute, searched from tag on; empty when
// any part is missing.
const char* TagAttribute(const char* line, const char* tag, const char* attribute);

// The attribute's value on the first line of the file that holds name; empty when
// absent. Starts from the top of the file every time.
const char* MetaContent(BookTextFile& file, const char* name, const char* attribute);

// One field for MetaContents: its name, and its value once read.
struct MetaField {
  const char* name;
  char value[kTextCapacity] = {};
};

// What MetaContent gives for each field, found in one pass over the file.
void MetaContents(BookTextFile& file, MetaField* fields, std::size_t count, const char* attribute);

// 1 when a line holding needle was found (and consumed), 0 at end of file.
int RewindAndSeekLine(BookTextFile& file, const char* needle);
int SeekLine(BookTextFile& file, const char* needle);
