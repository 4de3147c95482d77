// Every reader of a book's text shares one reading of each document: asked again, or by
// several threads at once, a document is the same one; a file changed since is read afresh.
#include "book/content_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace {

TEST(ContentCacheTest, OneReadingOfADocumentIsShared) {
  TempFolder book;
  const std::string folder = book.Path() + "/";
  const std::string path = book.Write("texto.html", "<p id=\"a\">Uno.</p>");
  const std::shared_ptr<const ContentText> first = SharedContentText(path, folder);
  ASSERT_TRUE(first);
  EXPECT_EQ(SharedContentText(path, folder), first);

  std::vector<std::shared_ptr<const ContentText>> seen(4);
  std::vector<std::thread> readers;
  const std::string other = book.Write("otro.html", "<p id=\"b\">Dos.</p>");
  for (auto& each : seen)
    readers.emplace_back([&each, &other, &folder] { each = SharedContentText(other, folder); });
  for (std::thread& reader : readers) reader.join();
  ASSERT_TRUE(seen[0]);
  for (const auto& each : seen) EXPECT_EQ(each, seen[0]);

  // Changed (another size): read again, and the new text is what is given.
  book.Write("texto.html", "<p id=\"a\">Uno cambiado.</p>");
  const std::shared_ptr<const ContentText> changed = SharedContentText(path, folder);
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->TextIn(*changed->RangeOf("a")), "Uno cambiado.");

  // What cannot be read is none, as the reading gives it, and so is a path outside the folder.
  EXPECT_FALSE(SharedContentText(folder + "falta.html", folder));
  EXPECT_FALSE(SharedContentText(path, folder + "sub/"));
}

}  // namespace
