// The program's commands, by the ids that menu 101, accelerator table 111, the buttons of
// the main dialog and the media controls raise. What each does is in app/command_table.h.
#pragma once

enum class Command : int {
  Reselect = 1,  // Enter in the structure tree
  About = 102,
  Exit = 104,
  Open = 106,
  PlayPause = 107,
  Stop = 109,
  PreviousClip = 110,
  NextClip = 111,
  VolumeUp = 114,
  VolumeDown = 115,
  SpeedUp = 118,
  SpeedDown = 119,
  DefineBookmark = 120,
  NextBookmark = 121,
  PreviousBookmark = 122,
  DeleteBookmark = 124,
  DeleteAllBookmarks = 125,
  DefaultVolume = 128,
  DefaultSpeed = 129,
  WhereAmI = 130,
  NextHeading = 131,
  PreviousHeading = 132,
  NextNavigationLevel = 133,
  NextPage = 134,
  PreviousPage = 135,
  GoToPage = 136,
  SkipForward = 137,
  SkipBack = 138,
  SkipForwardMinute = 139,
  SkipBackMinute = 140,
  GoToTime = 141,
  SleepTimer = 142,
  SpeakPageNumbers = 143,
  // One id a recent book, the newest first: this one and the next kMostRecentBooks - 1.
  OpenRecentBook = 150,
  ClearRecentBooks = 160,
  ShowText = 170,
  FindText = 171,
  FindNext = 172,
  FindPrevious = 173,
  CopyText = 174,
  TextLarger = 175,
  TextSmaller = 176,
  TextNormalSize = 177,
  TextFont = 178,
  // One id a line spacing, from single on: this one and the next two.
  TextSpacing = 180,
  // One id a colour scheme, the desktop's first: this one and the next four.
  TextScheme = 185,
  // One id a voice of the Voz menu, in its order: this one and the next kMostVoiceItems - 1.
  ChooseVoice = 190,
};

// eSpeak NG lists some 130 voices, all of which the Voz menu offers for a book in a language
// none of them speaks.
inline constexpr int kMostVoiceItems = 160;

constexpr int CommandId(Command command) {
  return static_cast<int>(command);
}
