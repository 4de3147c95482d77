// A whole book file as bytes, read once and shared by the line reader and the tolerant
// reading.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Both readings see a file up to this size: no real NCC or SMIL file comes near it.
constexpr std::size_t kMaxBookFileBytes = 64u << 20;

// The bytes of the file FindBookFile finds for path, at most kMaxBookFileBytes; none
// when there is no such file or it cannot be opened.
[[nodiscard]] std::optional<std::string> ReadBookBytes(const std::string& path);

// The same bytes as text for the readers: UTF-16 and UTF-32 with a byte-order mark
// turned into UTF-8 (unicode_bom.h); the limit counts the bytes of the file.
[[nodiscard]] std::optional<std::string> ReadBookText(const std::string& path);
