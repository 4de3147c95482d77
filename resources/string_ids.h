// The ids of the string table's texts that the program loads, each named once. Qt-free.
#pragma once

// Each value must equal an id in kStrings of string_table.cpp, since StringTableText finds texts
// by number; one without an entry loads as an empty text. The numbers may have gaps: 115 is in the
// table but has no name here.
constexpr int kOpenTitleString = 106;
constexpr int kBookFilterString = 107;
constexpr int kTreeTitleString = 108;
constexpr int kClipStatusString = 109;
constexpr int kBooksAndLibrariesFilterString = 110;
constexpr int kLibraryFilterString = 111;
constexpr int kDescriptionString = 112;
constexpr int kBookmarkDefinedString = 113;
constexpr int kOpenFailedString = 114;
constexpr int kBookmarkNotFoundString = 116;
constexpr int kNoBookmarkHereString = 117;
constexpr int kDeleteAllQuestionString = 118;
// Its text takes two unsigned numbers ("%u de %u"), while kClipStatusString takes two signed ones
// ("%d de %d").
constexpr int kBookmarkStatusString = 119;
constexpr int kTitleWithCreatorString = 120;
constexpr int kAudioFailedString = 121;
constexpr int kUnreadVolumesString = 122;
constexpr int kZipTooLargeString = 123;
constexpr int kSettingsNotSavedString = 125;
constexpr int kLastBookMissingString = 126;
constexpr int kNoBookString = 127;
constexpr int kNothingToPlayString = 128;
constexpr int kAudioFileFailedString = 129;
constexpr int kOpeningString = 134;
constexpr int kOpeningCancelledString = 135;
constexpr int kZipDiskFullString = 136;
constexpr int kWorkDoneString = 137;
constexpr int kCancellingString = 138;
constexpr int kNoNavigationFileString = 139;
constexpr int kNoOutputString = 142;
constexpr int kRecentBookGoneString = 143;
