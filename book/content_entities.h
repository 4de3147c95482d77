// The text of an entity reference in a content document: an entity the document declares
// inside itself is read in, with its own references followed to a bounded depth; an
// external one is never loaded and shows nothing; an undeclared name is read as HTML's
// entity of that name (XHTML's DTDs, never loaded, declare them). One expander serves one
// document, whose references together expand to a bounded amount: entities that multiply
// one another cost neither time nor memory. One thread.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <functional>
#include <string_view>

class EntityExpander {
 public:
  // Hands the reference's text to sink piece by piece, until sink returns false.
  void Expand(const xmlNode* reference, const std::function<bool(std::string_view)>& sink);

 private:
  std::size_t visits = 0;
  std::size_t bytes = 0;
};
