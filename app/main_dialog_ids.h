// Control ids of the main dialog that more than one part of the main window names.
#pragma once

constexpr int kTreeControl = 1022;
constexpr int kPlayButton = 1004;
constexpr int kVolumeSlider = 1007;
constexpr int kSpeedSlider = 1011;
constexpr int kTitleField = 1027;
constexpr int kClipField = 1013;
constexpr int kBookmarkField = 1015;
constexpr int kPageField = 1029;
constexpr int kTimeField = 1031;
