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
};

// As many as a clip list can number.
constexpr std::size_t kMaxTolerantClips = 65535;

// Every audio element in document order (comments skipped), at most kMaxTolerantClips.
// A missing src is empty, a missing or unreadable time 0.
std::vector<TolerantClip> ReadTolerantClips(std::string_view smil);

// Seconds of a clip time in any of its written forms: "npt=12.3s", "12.3s", "12.3",
// "npt=0:01:02.5", "01:02.5", "1.5min", "500ms", "0.5h"; "npt=" and units in any letter
// case. Anything unreadable, negative or not finite is 0.
double ParseClipTime(std::string_view value);
