// The program's version data: the fixed file version and the strings of translation
// 040A04E4, copied out of a module's version block into a block this object owns.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "playback/status.h"
#include "resources/resource_module.h"

class VersionInfo {
 public:
  VersionInfo();
  ~VersionInfo();
  VersionInfo(const VersionInfo&) = delete;
  VersionInfo& operator=(const VersionInfo&) = delete;

  HRESULT Load(const ResourceModule* moduleToRead);
  void Release();
  // The program's own file. Load has no use for it: the block is compiled in, not read
  // from the file; it stays as the version data's interface.
  HRESULT GetModulePath(std::string* path) const;
  std::uint16_t GetMajorVersion() const;
  std::uint16_t GetMinorVersion() const;
  HRESULT GetVersionText(std::string* text) const;
  // The texts point into the loaded block and live as long as it does.
  HRESULT GetInternalName(const char** text) const;
  HRESULT GetLegalCopyright(const char** text) const;

 private:
  struct Data;
  const char* QueryValue(const char* name) const;

  const ResourceModule* module = nullptr;
  std::unique_ptr<Data> data;
};
