/*
 * Copies a module's version block into owned storage and answers queries from that copy. Load must
 * succeed first; without data the version numbers are 0 and the string queries return E_FAIL.
 */
#include "app/version_info.h"

#include <unistd.h>

#include <limits.h>
#include <cstring>
#include <utility>
#include <vector>

struct VersionInfo::Data {
  std::uint16_t fileVersion[4];
  std::vector<std::pair<std::string, std::string>> strings;
};

// Defaulted here, after Data is complete, because unique_ptr needs the full type to delete it.
VersionInfo::VersionInfo() = default;
VersionInfo::~VersionInfo() = default;

HRESULT VersionInfo::Load(const ResourceModule* moduleToRead) {
  if (moduleToRead == nullptr) return E_INVALIDARG;
  module = moduleToRead;
  const VersionBlock* block = module->versionBlock;
  if (block == nullptr) return E_FAIL;
  auto loaded = std::make_unique<Data>();
  std::memcpy(loaded->fileVersion, block->fileVersion, sizeof loaded->fileVersion);
  for (std::size_t i = 0; i < block->stringCount; ++i) {
    loaded->strings.emplace_back(block->strings[i].name, block->strings[i].value);
  }
  // The new copy replaces the old one only when it is finished, so a failed Load keeps the earlier
  // data. Replacing it ends the life of texts handed out before.
  data = std::move(loaded);
  return S_OK;
}

void VersionInfo::Release() {
  data.reset();
}

HRESULT VersionInfo::GetModulePath(std::string* path) const {
  char buffer[PATH_MAX];
  // readlink adds no terminator, so the path is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return E_FAIL;
  path->assign(buffer, static_cast<std::size_t>(length));
  return S_OK;
}

std::uint16_t VersionInfo::GetMajorVersion() const {
  return data ? data->fileVersion[0] : 0;
}

std::uint16_t VersionInfo::GetMinorVersion() const {
  return data ? data->fileVersion[1] : 0;
}

// The minor number is padded to two digits: 1 and 5 give "1.05", 1 and 12 give "1.12". With
// nothing loaded the text is "0.00".
HRESULT VersionInfo::GetVersionText(std::string* text) const {
  if (text == nullptr) return E_INVALIDARG;
  const unsigned minor = GetMinorVersion();
  *text = std::to_string(GetMajorVersion()) + (minor < 10 ? ".0" : ".") + std::to_string(minor);
  return S_OK;
}

const char* VersionInfo::QueryValue(const char* name) const {
  if (!data) return nullptr;
  for (const auto& [entryName, value] : data->strings) {
    // Compares the whole name, case included, and the first match wins.
    if (entryName == name) return value.c_str();
  }
  return nullptr;
}

HRESULT VersionInfo::GetInternalName(const char** text) const {
  // The pointer leads into data, so Release makes it invalid.
  const char* value = QueryValue("\\StringFileInfo\\040A04E4\\InternalName");
  if (value == nullptr) return E_FAIL;
  *text = value;
  return S_OK;
}

HRESULT VersionInfo::GetLegalCopyright(const char** text) const {
  const char* value = QueryValue("\\StringFileInfo\\040A04E4\\LegalCopyright");
  if (value == nullptr) return E_FAIL;
  *text = value;
  return S_OK;
}
