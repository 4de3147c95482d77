/*
 * Turns a list of entry descriptions into a zip file through libarchive, and can build such a list
 * from a folder on disk. Each entry passes through the same steps: describe it, choose its
 * compression, write the header, then any data. The handles are held by unique_ptr, so the early
 * returns release them too.
 */
#include "zip_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

struct WriterFree {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryFree {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  std::unique_ptr<archive, WriterFree> writer(archive_write_new());
  if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
      archive_write_open_filename(writer.get(), path.c_str()) != ARCHIVE_OK) {
    return false;
  }
  for (const ZipEntry& written : entries) {
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), written.name.c_str());
    // A fixed time keeps the entries from depending on when the test runs.
    archive_entry_set_mtime(entry.get(), 1700000000, 0);
    switch (written.kind) {
      case ZipEntryKind::File:
      // A hard link is described like a regular file; the target set further down is what makes it
      // a link.
      case ZipEntryKind::Hardlink:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        break;
      case ZipEntryKind::Folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        archive_entry_set_perm(entry.get(), 0755);
        break;
      case ZipEntryKind::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_perm(entry.get(), 0777);
        archive_entry_set_symlink(entry.get(), written.bytes.c_str());
        break;
    }
    if (written.kind == ZipEntryKind::Hardlink)
      archive_entry_set_hardlink(entry.get(), written.bytes.c_str());
    const bool data = written.kind == ZipEntryKind::File;
    // Only files carry data. For links the bytes field is the target, so its length must not be
    // announced as content.
    archive_entry_set_size(entry.get(), data ? static_cast<la_int64_t>(written.bytes.size()) : 0);
    // The choice is made anew for every entry and before its header, as the setting stays with the
    // writer and the header records the method.
    if (written.stored) {
      archive_write_zip_set_compression_store(writer.get());
    } else {
      archive_write_zip_set_compression_deflate(writer.get());
    }
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) return false;
    if (data && !written.bytes.empty() &&
        archive_write_data(writer.get(), written.bytes.data(), written.bytes.size()) !=
            static_cast<la_ssize_t>(written.bytes.size())) {
      return false;
    }
  }
  // Closing writes the zip's central directory, so the archive is complete only if this succeeds
  // too.
  return archive_write_close(writer.get()) == ARCHIVE_OK;
}

std::vector<ZipEntry> EntriesOfFolder(const std::string& folder, const std::string& prefix) {
  std::vector<ZipEntry> entries;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
    // Folders get no entry of their own, so empty ones vanish. The order is whatever the file
    // system yields.
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    ZipEntry entry;
    // With prefix "book/", the file a/b.txt under the folder becomes book/a/b.txt.
    entry.name = prefix + std::filesystem::relative(file.path(), folder).string();
    entry.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    entries.push_back(std::move(entry));
  }
  return entries;
}
