#include "navigator/book_navigator.h"

#include <algorithm>

#include "book/book_loader.h"
#include "book/display_text.h"
#include "navigator/book_memory.h"
#include "navigator/book_place.h"
#include "navigator/book_settings.h"
#include "navigator/heading_text_decoder.h"
#include "navigator/position_string.h"
#include "resources/string_ids.h"
#include "settings/registry_store.h"
#include "settings/settings_transaction.h"

BookNavigator::BookNavigator(WindowServices* window, PlayerEventListener* listener)
    : sectionPlayer(listener), mainWindow(window) {
  if (mainWindow->HasTreeView()) mainWindow->SetTreeTitle(mainWindow->LoadString(kTreeTitleString));
}

BookNavigator::~BookNavigator() {
  // A failed open leaves the book on show in a superseded list; both go now.
  UnloadBook();
  ReleaseSupersededBooks();
}

namespace {

std::string HeadingAsShown(SectionNode* section, const BookVolume* volume) {
  DecodeHeadingText(section->title);
  return DisplayTitle(section->title, volume != nullptr ? volume->charset : "");
}

}  // namespace

TreeItem BookNavigator::InsertSectionItems(TreeItem parent, SectionNode* node) {
  if (node == nullptr || !mainWindow->HasTreeView()) return 0;
  // A title is decoded when the tree first shows it, not for every heading of a large book.
  const BookVolume* volume = currentVolume;
  const TreeItemText text = [volume](SectionNode* shown) { return HeadingAsShown(shown, volume); };
  const TreeItem item = mainWindow->InsertTreeItem(parent, node, node->childCount > 0, text);
  if (item == 0) return 0;
  for (SectionNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
    InsertSectionItems(item, child);
  }
  return item;
}

TreeItem BookNavigator::FindSectionItem(TreeItem start, std::uint32_t id, SectionNode** lastNode) {
  if (start == 0) start = mainWindow->TreeRoot();
  if (start == 0) return 0;
  SectionNode* node = nullptr;
  if (!mainWindow->TreeItemNode(start, &node)) return 0;
  if (lastNode != nullptr) *lastNode = node;
  if (node != nullptr && node->id == id) return start;
  for (TreeItem child = mainWindow->TreeChild(start); child != 0; child = mainWindow->TreeNext(child)) {
    const TreeItem found = FindSectionItem(child, id, lastNode);
    if (found != 0) return found;
  }
  return 0;
}

HRESULT BookNavigator::SelectSectionItem(TreeItem item) {
  if (item == 0) return E_INVALIDARG;
  SectionNode* node = nullptr;
  if (!mainWindow->HasTreeView() || !mainWindow->TreeItemNode(item, &node)) return E_FAIL;
  return GoTo({node, 0, 0.0}, Player().IsRunning() == 1) == Arrival::Unknown ? E_FAIL : S_OK;
}

Arrival BookNavigator::GoTo(const BookPlace& place, bool play) {
  SectionNode* node = place.section;
  const TreeItem item =
      node != nullptr && mainWindow->HasTreeView() ? FindSectionItem(0, node->id, nullptr) : 0;
  if (item == 0 || !mainWindow->SelectTreeItem(item)) return Arrival::Unknown;
  HRESULT selected = S_OK;
  bool moved = true;
  if (node != sectionPlayer.CurrentSection()) {
    selected = sectionPlayer.SelectSection(node, std::max<std::uint16_t>(place.clip, 1), place.offset);
  } else if (place.clip != 0) {
    selected = sectionPlayer.SelectClip(place.clip, place.offset);
  } else {
    moved = false;
  }
  // Where the reading already plays, it plays on untouched.
  if (Succeeded(selected) && play && (moved || Player().IsRunning() != 1)) selected = StartPlayback();
  if (Succeeded(selected)) return play ? Arrival::Playing : Arrival::Standing;
  if (sectionPlayer.ClipCount() == 0) return Arrival::NoClips;
  return sectionPlayer.FailedOutsideTheBook() ? Arrival::OutsideFault : Arrival::Unplayable;
}

BookPlace BookNavigator::Place() {
  return {sectionPlayer.CurrentSection(), sectionPlayer.CurrentClipIndex(), sectionPlayer.ClipOffset()};
}

HRESULT BookNavigator::StartPlayback() {
  if (!sectionPlayer.SectionHasAudio()) {
    // Straight to the next heading with sound, found over the book: a book of 100,000 silent
    // headings neither plays silence for minutes nor walks the tree item by item.
    SectionNode* current = sectionPlayer.CurrentSection();
    SectionNode* next = current != nullptr ? HeadingWithAudioFrom(current) : nullptr;
    if (next == nullptr) return E_FAIL;
    const Arrival arrival = GoTo({next, 0, 0.0}, false);
    if (arrival != Arrival::Standing) return E_FAIL;
  }
  // A clip whose sound failed (an output lost, a file damaged) is tried afresh: the output
  // or the file may be back.
  if (!Player().HasFile() && sectionPlayer.CurrentClipIndex() > 0) sectionPlayer.RetryClip();
  const HRESULT played = Player().Play();
  if (Failed(played)) return E_FAIL;
  // A position that cannot be written must not make the running playback look stopped. A place
  // resumed to its moment keeps that moment.
  SavePosition(sectionPlayer.ClipOffset());
  return played;
}

HRESULT BookNavigator::StepClipBack(std::uint16_t n) {
  std::uint16_t index = static_cast<std::uint16_t>(sectionPlayer.CurrentClipIndex() - n);
  if (index == 0) {
    mainWindow->Beep();
    index = 1;
  }
  return StepToClip(index);
}

HRESULT BookNavigator::StepClipForward(std::uint16_t n) {
  std::uint16_t index = static_cast<std::uint16_t>(sectionPlayer.CurrentClipIndex() + n);
  if (index > sectionPlayer.ClipCount()) {
    mainWindow->Beep();
    index = sectionPlayer.ClipCount();
  }
  return StepToClip(index);
}

HRESULT BookNavigator::StepToClip(std::uint16_t index) {
  // The position is the clip left, as a step has always stored it; the place is the clip reached.
  // A write that fails is told to the unsaved handler; the step is made all the same.
  SettingsTransaction transaction;
  SavePosition();
  const HRESULT selected = sectionPlayer.SelectClip(index);
  if (Succeeded(SaveOffset(0.0))) Saved(transaction.Commit() == 1);
  return selected;
}

ReadingPosition BookNavigator::CurrentPosition() const {
  return {sectionPlayer.CurrentClipIndex(), sectionPlayer.ClipCount(), sectionPlayer.CurrentSection()->id};
}

bool BookNavigator::HasCurrentClip() const {
  return currentVolume != nullptr && sectionPlayer.CurrentSection() != nullptr &&
         sectionPlayer.CurrentClipIndex() != 0;
}

HRESULT BookNavigator::SavePosition(double offset) {
  if (!HasCurrentClip()) return E_FAIL;
  // The place is never older than the position: a resume from it loses nothing the position kept.
  return Saved(BookMemory(bookKey).WritePositionAndPlace(PlaceAt(CurrentPosition(), offset))) ? S_OK : E_FAIL;
}

void BookNavigator::MoveAndStorePlace(const std::function<void()>& move) {
  // Not one transaction with the move: a store that takes no writes would fail the move's reads too.
  move();
  // A failed write is told to the unsaved handler; the move stands either way.
  SaveOffset();
}

HRESULT BookNavigator::RunOnToClip(const std::function<bool()>& select) {
  SettingsTransaction transaction;
  // The position is the clip heard to its end; the place, the one now playing. A failed write is
  // told to the unsaved handler and the reading runs on.
  SavePosition();
  if (!select()) return E_FAIL;
  if (Succeeded(SaveOffset(0.0))) Saved(transaction.Commit() == 1);
  return S_OK;
}

HRESULT BookNavigator::SaveOffset(std::optional<double> offset) {
  if (!HasCurrentClip()) return E_FAIL;
  return StorePlace(offset.value_or(sectionPlayer.ClipOffset()));
}

HRESULT BookNavigator::StorePlace(double offset) {
  return Saved(BookMemory(bookKey).WritePlace(PlaceAt(CurrentPosition(), offset))) ? S_OK : E_FAIL;
}

bool BookNavigator::Saved(bool written) const {
  if (!written && unsavedHandler) unsavedHandler();
  return written;
}

const char* BookNavigator::BookTitle() const {
  return currentVolume != nullptr ? currentVolume->title : "";
}

const char* BookNavigator::BookCreator() const {
  return currentVolume != nullptr ? currentVolume->creator : "";
}

std::string BookNavigator::ShownBookTitle() const {
  return DisplayTitle(BookTitle(), currentVolume != nullptr ? currentVolume->charset : "");
}

std::string BookNavigator::ShownBookCreator() const {
  return DisplayTitle(BookCreator(), currentVolume != nullptr ? currentVolume->charset : "");
}

std::string BookNavigator::ShownHeading(SectionNode* section) const {
  return HeadingAsShown(section, currentVolume);
}
