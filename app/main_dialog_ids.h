// Control ids of the main dialog, as its template numbers them. The buttons' commands are
// in app/command_table.cpp.
#pragma once

// Ties the layout to the code that drives it: main_window_layout.cpp gives each widget its id,
// main_window.cpp addresses the sliders and the play button by it, and a clicked button passes its
// id to OnCommand. Since OnCommand also takes command ids, a button's number must not equal one.
constexpr int kStopButton = 1001;
constexpr int kPreviousClipButton = 1002;
constexpr int kNextClipButton = 1003;
constexpr int kPlayButton = 1004;
constexpr int kPreviousBookmarkButton = 1005;
constexpr int kNextBookmarkButton = 1006;
constexpr int kVolumeSlider = 1007;
constexpr int kDefineBookmarkButton = 1008;
constexpr int kDefaultVolumeButton = 1009;
constexpr int kSpeedLabel = 1010;
constexpr int kSpeedSlider = 1011;
constexpr int kClipLabel = 1012;
constexpr int kClipField = 1013;
constexpr int kBookmarkLabel = 1014;
constexpr int kBookmarkField = 1015;
constexpr int kDefaultSpeedButton = 1016;
constexpr int kVolumeLabel = 1019;
constexpr int kTreeControl = 1022;
constexpr int kTitleLabel = 1026;
constexpr int kTitleField = 1027;
constexpr int kPageLabel = 1028;
constexpr int kPageField = 1029;
constexpr int kTimeLabel = 1030;
constexpr int kTimeField = 1031;
