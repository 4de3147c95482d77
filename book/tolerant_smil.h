// The audio elements of a SMIL file, whatever its layout: audio inside seq blocks,
// directly inside par, over several lines or several on one line. UI thread or any
// thread: no shared state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TolerantClip {
  std::string src;  // character references decoded
  double clipBegin = 0.0;
  double clipEnd = 0.0;
  // The src of the last text element of its par, as written with references decoded; a
  // text outside any par holds for the audio after it until the next par or text.
  std::string text;
};

// As many as a clip list can number.
constexpr std::size_t kMaxTolerantClips = 65535;

// Every audio element in document order (comments skipped), at most kMaxTolerantClips;
// cut, when given, tells whether more followed. A missing src is empty; times as
// ParseClipTime (clip_time.h) reads them, 0 when missing.
[[nodiscard]] std::vector<TolerantClip> ReadTolerantClips(std::string_view smil, bool* cut = nullptr);

// The src of every text element in document order (comments skipped), references decoded.
[[nodiscard]] std::vector<std::string> ReadTextLinks(std::string_view smil);
