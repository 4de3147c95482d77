/*
 * Works out the settings folder and database path from the environment and creates the folder on
 * request. An empty string means that no absolute base was found; it passes from HomeFolder
 * through SettingsFolder to SettingsDatabasePath. Nothing is cached, so each call reads the
 * environment again.
 */
#include "settings/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // pw_dir points into buffer, so it must be copied into the returned string before buffer goes.
    return found->pw_dir;
  }
  return {};
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string SettingsFolder() {
  // The XDG rules ignore a relative value; it would depend on the working folder.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    base = home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/parlavoz";
}

std::string SettingsDatabasePath() {
  std::string folder = SettingsFolder();
  return folder.empty() ? std::string() : folder + "/settings.db";
}

bool CreateSettingsFolder(const std::string& folder) {
  if (IsFolder(folder)) return true;
  // The search starts after the root slash: /home/a/.config/parlavoz gives /home, /home/a and
  // /home/a/.config.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    std::string parent = folder.substr(0, slash);
    if (!IsFolder(parent) && mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // mkdir also reports EEXIST for a plain file of that name, so the type decides.
  return IsFolder(folder);
}
