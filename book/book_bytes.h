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
