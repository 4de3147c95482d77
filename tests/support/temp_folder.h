// A temporary folder for the files a test writes; removed with everything
// in it when the test ends.
#pragma once

#include <string>

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  // The folder's path, without a trailing "/".
  const std::string& Path() const { return path; }
  // Writes the bytes as they are (no line-end translation) to Path()/name, creating
  // subfolders; returns the full path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path;
};
