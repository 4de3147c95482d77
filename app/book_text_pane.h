// The window's side of the book's text: which content document is on show (read on a worker,
// so that neither the first sound nor the UI thread waits for it), the phrase heard
// highlighted, the view shown or hidden as the listener chose (stored for the user), its
// appearance, the search over the book's text, the copy, and what is said of each. UI thread
// only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThreadPool>

#include "app/text_appearance.h"
#include "book/content_files.h"
#include "book/content_text.h"

class BookTextView;
class QWidget;

struct BookTextHooks {
  std::function<void(const QString&)> announce;
  std::function<void()> beep;
  // The listener asked to play from the text (Enter, a click): the content file, relative to
  // the book folder, and the ids there, innermost first.
  std::function<void(const std::string& file, const std::vector<std::string>& ids)> playFrom;
  // The book's SMIL files, whose text links name the content files a search goes through.
  std::function<VolumeSmilFiles()> smilFiles;
};

class BookTextPane : public QObject {
  Q_OBJECT

 public:
  BookTextPane(QWidget* window, BookTextHooks hooks);
  ~BookTextPane() override;

  BookTextView* View() const { return view; }

  // What the reading stands on (ReadingView::ShowCurrentText).
  void ShowCurrentText(const std::string& bookFolder, const std::string& link, std::uint32_t textBegin,
                       std::uint32_t textEnd);
  void ShowSpokenWord(std::uint32_t elementByte);
  void ShowPlaying(bool playing);

  // F8: the view shown or hidden, and the choice stored; said.
  void ToggleShown();
  bool ChosenShown() const { return chosenShown; }
  // Ctrl+F: asks for a text and finds it from the caret on; F3 and Mayúscula+F3 find it again.
  void AskAndFind();
  void FindAgain(bool forward);
  // Finds the text from the caret on (forward) or back, remembered for F3.
  void Find(const QString& text, bool forward);
  // Ctrl+C: the selected text, else the phrase, to the clipboard.
  void Copy();
  // Ctrl++ (+1), Ctrl+- (-1), Ctrl+0 (0).
  void StepSize(int step);
  void ChooseFont();
  void ChooseSpacing(std::size_t index);
  bool SpacingIs(std::size_t index) const;
  void ChooseScheme(std::size_t index);
  bool SchemeIs(std::size_t index) const;

 signals:
  // A phrase highlighted, for the benchmarks and the tests: the id, once its text is drawn.
  void PhraseShown(const QString& id);

 private:
  struct Found {
    std::string file;
    std::shared_ptr<const ContentText> text;
    TextRange range;
  };

  void Load(const std::string& file);
  void Loaded(std::uint64_t generation, const std::string& file, std::shared_ptr<const ContentText> text);
  // Shows the phrase, reading its document first when another is on show.
  void FollowPhrase();
  void ShowPhrase();
  void UpdateVisibility();
  void SearchDone(std::uint64_t generation, const std::optional<Found>& found);
  void Apply(const TextAppearance& changed);
  QString FoundText(const Found& found) const;

  QWidget* window;
  BookTextHooks hooks;
  BookTextView* view;
  TextAppearance appearance;
  bool chosenShown;
  bool playing = false;

  std::string bookFolder;
  // The clip's link, split; the file relative to the book folder.
  std::string phraseFile;
  std::string phraseId;
  std::uint32_t phraseBegin = 0;
  std::uint32_t phraseEnd = 0;
  QElapsedTimer sincePhraseChanged;
  // The document on show, and the one being read for it.
  std::string shownFile;
  std::shared_ptr<const ContentText> shownText;
  std::string loadingFile;
  bool bookHasText = false;
  bool toldUnreadable = false;

  QString query;
  // Each request's number: a reading or search that a newer one replaced is dropped.
  // Atomic: a search on the worker looks whether it has been replaced between its files.
  std::atomic<std::uint64_t> loads = 0;
  std::atomic<std::uint64_t> searches = 0;
  // One worker, waited for at the end: the tasks never outlive the pane they report to.
  QThreadPool workers;
};
