// A clip that is expected to follow the one playing, so that its sound can be read before it is
// due: the engine joins it on without a gap when the reading then asks for it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

struct QueuedClip {
  std::string path;    // a local file
  double start = 0.0;  // seconds into the file
  double stop = -1.0;  // seconds into the file; not after start: to the file's end
};

// The clip `ahead` places after the one playing (1: the next), or none when what follows is not
// a recording or is not known.
using ClipLookahead = std::function<std::optional<QueuedClip>(std::size_t ahead)>;
