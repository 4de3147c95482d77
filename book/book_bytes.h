// A whole book file as bytes, for the readers that see past line boundaries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Larger files are read up to this size: no real NCC or SMIL file comes near it.
constexpr std::size_t kMaxBookFileBytes = 64u << 20;

// The bytes of the file FindBookFile finds for path, at most kMaxBookFileBytes; none
// when it cannot be opened.
std::optional<std::string> ReadBookBytes(const std::string& path);
