// Texts of the program's string table for the Qt side, and the ids of those that app/
// loads. UI thread only.
#pragma once

#include <QtCore/QString>

constexpr int kTreeTitleString = 108;
constexpr int kClipStatusString = 109;
constexpr int kDescriptionString = 112;
constexpr int kBookmarkStatusString = 119;
constexpr int kTitleWithCreatorString = 120;
constexpr int kAudioFailedString = 121;
constexpr int kAudioFileFailedString = 129;
constexpr int kWorkDoneString = 137;
constexpr int kCancellingString = 138;

// Empty for an id the table does not hold.
QString ProgramString(int id);
// The entry with its two conversions (%s, %d or %u, as the table writes them) filled in,
// in order, by QString::arg.
QString ProgramString(int id, const QString& first, const QString& second);
