#include "navigator/book_settings.h"

std::string BookKeyOf(std::uint32_t fingerprint) {
  return std::string(kProgramKey) + "\\" + std::to_string(fingerprint);
}

std::string FolderOfNccPath(const std::string& nccPath) {
  const std::size_t slash = nccPath.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return nccPath.substr(0, slash);
}
