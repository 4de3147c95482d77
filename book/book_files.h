// Finds the files a book names. Book file names are matched whatever their letter case,
// and only regular files count as existing. Links are local paths, never URIs.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The path as it lies on disk: the exact name when it exists, else each component matched
// without regard to ASCII case (first in sorted order on ties); none when no regular
// file is found that way.
[[nodiscard]] std::optional<std::string> FindBookFile(const std::string& path);

[[nodiscard]] bool BookFileExists(const std::string& path);

// Opens the file FindBookFile finds; none when there is none or it cannot be opened.
// The caller closes it.
[[nodiscard]] std::FILE* OpenBookFile(const std::string& path, const char* mode);

// The folder, which ends in "/", followed by the link with each "\" turned into "/".
[[nodiscard]] std::string JoinBookLink(const std::string& folder, std::string_view link);

// Everything up to and including the last "/"; empty when there is none.
[[nodiscard]] std::string FolderOf(const std::string& path);
