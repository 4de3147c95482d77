// Binds the open book to the structure tree and to the section player it owns: tree
// filling, the one move of the reading (GoTo), playback start, clip steps, book opening with
// the per-book memory, and bookmarks. The tree follows the reading and never calls back.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/book_model.h"
#include "book/zip_cache.h"
#include "navigator/book_place.h"
#include "navigator/position_string.h"
#include "navigator/window_services.h"
#include "playback/player_event.h"
#include "playback/section_player.h"

// What a move came to.
enum class Arrival {
  Standing,      // the place is current; the reading does not play
  Playing,       // the place is current and plays
  NoClips,       // the heading has no clips: nothing there to play
  Unplayable,    // its sound cannot be played: a fault of the book
  OutsideFault,  // its sound cannot be played through no fault of the book (no output)
  Unknown,       // the place names no heading of the book on show
};

class BookNavigator {
 public:
  // The window (not null) owns every message box and receives the tree's selection
  // changes; listener hears the player's events once the section player has recorded them.
  BookNavigator(WindowServices* window, PlayerEventListener* listener);
  BookNavigator(const BookNavigator&) = delete;
  BookNavigator& operator=(const BookNavigator&) = delete;
  ~BookNavigator();

  SectionPlayer& Sections() { return sectionPlayer; }
  const SectionPlayer& Sections() const { return sectionPlayer; }
  MediaPlayer& Player() { return sectionPlayer.Player(); }

  // Structure view and section navigation.
  TreeItem InsertSectionItems(TreeItem parent, SectionNode* node);
  TreeItem FindSectionItem(TreeItem start, std::uint32_t id, SectionNode** lastNode);
  // The one way the reading moves: makes the place current (its heading, clip and moment; clip
  // 0 keeps the current heading as it stands, or opens another at its first clip), shows its
  // heading as the tree's current item, which never calls back, and plays on from there when
  // told. What then follows (passing over, stopping, saying) is the caller's.
  Arrival GoTo(const BookPlace& place, bool play);
  // GoTo the item's heading, the running state kept; fails only for an item the tree lacks.
  HRESULT SelectSectionItem(TreeItem item);
  // Where the reading stands, the moment as the player reports it.
  BookPlace Place();
  HRESULT StartPlayback();
  HRESULT StepClipBack(std::uint16_t n);
  HRESULT StepClipForward(std::uint16_t n);
  // Also stores the position, that far into the clip (its beginning unless told), as the place.
  HRESULT SavePosition(double offset = 0.0);
  // The place: the current clip and where in it the reading stands (or the offset given), to
  // the millisecond. The stored position stays as it is.
  HRESULT SaveOffset(std::optional<double> offset = std::nullopt);
  // Runs move, then stores the place where the reading now stands: a kill at any moment after
  // it resumes where the listener is.
  void MoveAndStorePlace(const std::function<void()>& move);
  // The reading running on: stores the position of the clip heard to its end and, once select
  // has found the next clip, the place there, in one transaction. Fails when select does.
  HRESULT RunOnToClip(const std::function<bool()>& select);
  // Changes with every book put on show or taken off it.
  std::uint32_t BookGeneration() const { return bookGeneration; }
  const char* BookTitle() const;
  const char* BookCreator() const;
  // As the window shows them: the book's title and creator, and a heading's title (decoded
  // the first time), in the display text of the current volume's charset.
  std::string ShownBookTitle() const;
  std::string ShownBookCreator() const;
  std::string ShownHeading(SectionNode* section) const;
  BookVolume* CurrentVolume() const { return currentVolume; }

  // Book opening and resume.
  [[nodiscard]] HRESULT OpenBookFolder(const char* folder);
  // The book of this NCC alone, even when a DISCINFO.HTML lies beside it.
  [[nodiscard]] HRESULT OpenNccFile(const char* nccPath);
  // The volumes of the open library that could not be read, as its DISCINFO.HTML links them.
  const std::vector<std::string>& UnreadVolumes() const { return unreadVolumes; }
  // What the listener is told when the last opening failed: a zip refused for its size or for
  // a full disk, and an opening the listener cancelled, say so; anything else cannot be opened.
  std::string OpenFailureMessage() const;
  [[nodiscard]] HRESULT OpenBookFromDialog();
  [[nodiscard]] HRESULT OpenBookFromDrives();
  [[nodiscard]] HRESULT OpenLastBook();
  // Goes to a position read from the book's memory; fails when there is none or it names no
  // clip of this book.
  HRESULT GoToStoredPosition(const std::optional<ReadingPosition>& position);
  // The volume (hundredths of a decibel) and speed (percent) the book plays at: the navigator is
  // their one owner; the sliders, the store and the media controls follow it. Each set is stored.
  bool SetVolume(std::int32_t level);
  bool SetSpeed(std::int32_t percent);
  // The speeds a book may have, in percent (book_settings.h), for the window's slider.
  static std::int32_t SlowestSpeed();
  static std::int32_t FastestSpeed();
  std::int32_t Volume() const { return volumeLevel; }
  std::int32_t Speed() const { return speedPercent; }
  const std::string& BookKey() const { return bookKey; }
  // The folder stored for the book opened last; empty when none is stored.
  std::string LastBookFolder() const;
  // Runs after each write of the book's memory that failed (position, volume, speed, bookmarks,
  // the last book); the write's own result still reaches its caller.
  void SetUnsavedHandler(std::function<void()> handler) { unsavedHandler = std::move(handler); }

  // Bookmarks.
  HRESULT DefineBookmark();
  HRESULT NextBookmark();
  HRESULT PreviousBookmark();
  HRESULT DeleteBookmark();
  HRESULT DeleteAllBookmarks();
  std::uint32_t CurrentBookmark() const { return currentBookmark; }
  std::uint32_t BookmarkCount() const;

 private:
  // Selects the clip a step lands on, storing the position of the clip left and the place reached.
  HRESULT StepToClip(std::uint16_t index);
  // The position of the current clip; needs a current section.
  ReadingPosition CurrentPosition() const;
  // After a failed open: no volume, no key, an empty tree.
  void ForgetBook();
  // Puts a list LoadBook gave (or none), its first volume's tree built, on show; source, when
  // given, is what the book was opened from (a zip file) and is stored as its folder.
  HRESULT ShowLoadedBook(VolumeList* list, const std::string& source = {});
  // Runs load and the building of its tree beside the window, then shows the book; the book
  // on show stays as it is until then, and wholly when the listener cancels. The hold, when
  // given, is filled by load and kept while the book is on show.
  HRESULT OpenInBackground(const std::string& path, const std::function<VolumeList*(WorkHandle& work)>& load,
                           const std::string& source = {}, ExtractedFolderHold* hold = nullptr);
  // The book in a zip file, extracted into the cache folder (or found there).
  HRESULT OpenZipFile(const char* zipPath);
  // The message of the string id with the current clip index and clip count put in.
  std::string ClipMessage(int stringId) const;
  HRESULT GoToCurrentBookmark();
  // The stored place: its clip, to the millisecond; fails when none is stored or it names no
  // clip of this book.
  HRESULT GoToStoredPlace();
  // Stands on the stored position's heading; its place there when the heading still has the
  // stored clip count and the clip.
  std::optional<BookPlace> StandOnStoredHeading(const ReadingPosition& position);
  HRESULT StorePlace(double offset);
  // A volume, a section and a clip in it: without them a position would read «0;0;id» and
  // replace a good stored one.
  bool HasCurrentClip() const;
  // The write's result, passed on; a failed one is told to the unsaved handler.
  bool Saved(bool written) const;

  SectionPlayer sectionPlayer;
  WindowServices* mainWindow;
  BookVolume* currentVolume = nullptr;
  std::uint32_t currentBookmark = 0;
  std::string bookKey;
  std::function<void()> unsavedHandler;
  std::vector<std::string> unreadVolumes;
  // Why the last opening failed, when the listener is told more than that it could not be
  // opened, and the zip file concerned.
  enum class OpenFailure { Unreadable, ZipTooLarge, ZipDiskFull, Cancelled };
  OpenFailure lastFailure = OpenFailure::Unreadable;
  std::string failedZip;
  // The extracted folder of the zip on show, kept from every instance's cache trim.
  ExtractedFolderHold shownZipFolder;
  std::uint32_t bookGeneration = 0;
  std::int32_t volumeLevel = 0;
  std::int32_t speedPercent = 100;
};
