/*
 * Keeps the text view in step with the sound and searches the book's text, with file reading and
 * searching done on one worker thread. ShowCurrentText records the phrase; FollowPhrase then
 * highlights it if its document is on show, or has Load read the document, and Loaded comes back
 * on the UI thread and follows the phrase again. Find takes the same route through the worker to
 * SearchDone. Each request takes a number from loads or searches, and a result whose number is no
 * longer the latest is dropped. The worker gets copies of what it needs and, of the pane's
 * changing state, reads the atomic search number alone.
 */
#include "app/book_text_pane.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QWidget>

#include "app/ask_dialogs.h"
#include "app/book_text_view.h"
#include "app/log_categories.h"
#include "app/text_search.h"
#include "book/content_cache.h"
#include "settings/registry_store.h"

namespace {

constexpr const char* kProgramKey = "Software\\Parlavoz";
constexpr const char* kShownValue = "Text Shown";
// A start's first sound reaches the output some 60 ms after the program starts, some 30 ms
// after the book is on show (bench/e2e/startup_to_sound.py).
constexpr std::chrono::milliseconds kShowAfterStart{50};
// What a found text says of where it stands.
constexpr int kFoundExcerptCharacters = 80;

// Preset to 1, so the text counts as shown until a 0 has been stored.
bool ReadChosenShown() {
  std::uint32_t shown = 1;
  RegGetDword(HKEY_CURRENT_USER, kProgramKey, kShownValue, &shown, 1);
  return shown != 0;
}

// "content.html#id" as its file and its id; a link without "#" names no element.
std::pair<std::string, std::string> SplitLink(const std::string& link) {
  const std::size_t hash = link.find('#');
  if (hash == std::string::npos) return {link, {}};
  return {link.substr(0, hash), link.substr(hash + 1)};
}

// The point just past the last byte of the last block, where a backward search of a whole document
// starts. With three blocks, the last of 12 bytes, it is block 2, offset 12.
TextPoint EndOf(const ContentText& text) {
  const std::vector<TextBlock>& blocks = text.Blocks();
  if (blocks.empty()) return {};
  return {static_cast<std::uint32_t>(blocks.size() - 1),
          static_cast<std::uint32_t>(blocks.back().text.size())};
}

// The heading the range stands under: the nearest heading block at or before it.
QString HeadingBefore(const ContentText& text, TextPoint point) {
  const std::vector<TextBlock>& blocks = text.Blocks();
  // The test lowers the index before the body uses it, so the point's own block is looked at
  // first: for block 4 the loop starts at 5 and visits 4, 3, 2, 1, 0. The min keeps a point past
  // the end inside the list.
  for (std::size_t block = std::min<std::size_t>(point.block + 1, blocks.size()); block-- > 0;) {
    if (blocks[block].kind == TextBlockKind::Heading) return QString::fromStdString(blocks[block].text);
  }
  return {};
}

}  // namespace

BookTextPane::BookTextPane(QWidget* owner, BookTextHooks textHooks)
    : QObject(owner),
      window(owner),
      hooks(std::move(textHooks)),
      view(new BookTextView(owner)),
      appearance(LoadTextAppearance()),
      chosenShown(ReadChosenShown()) {
  // With a single thread the tasks run one after another, so a reading asked for during a search
  // waits until that search ends or gives up.
  workers.setMaxThreadCount(1);
  view->ApplyAppearance(appearance);
  view->hide();
  // Passes the file on show and not the phrase's file, as the two differ when a search has opened
  // another document.
  connect(view, &BookTextView::PlayFromText, this, [this](const std::vector<std::string>& ids) {
    view->FollowTheReading();
    if (!shownFile.empty() && !ids.empty() && hooks.playFrom) hooks.playFrom(shownFile, ids);
  });
}

BookTextPane::~BookTextPane() {
  // The new numbers make a running search stop before its next file, which shortens the wait. The
  // wait itself is needed because the tasks use the pane's members.
  ++loads;
  ++searches;
  workers.waitForDone();
}

void BookTextPane::ShowCurrentText(const std::string& folder, const std::string& link, std::uint32_t textBegin,
                                   std::uint32_t textEnd) {
  // File names are relative to the folder, so a file of the same name in the next book would
  // otherwise pass as already on show or already being read.
  if (folder != bookFolder) {
    bookFolder = folder;
    shownFile.clear();
    shownText.reset();
    loadingFile.clear();
    bookHasText = false;
    toldUnreadable = false;
    view->ShowContent(nullptr, QString::fromStdString(folder));
  }
  auto [file, id] = SplitLink(link);
  if (file == phraseFile && id == phraseId && textBegin == phraseBegin && textEnd == phraseEnd) return;
  phraseFile = std::move(file);
  phraseId = std::move(id);
  phraseBegin = textBegin;
  phraseEnd = textEnd;
  sincePhraseChanged.start();
  // A clip without text takes away the highlight but leaves the document on show.
  if (phraseFile.empty()) {
    view->ClearPhrase();
    return;
  }
  if (!bookHasText) {
    bookHasText = true;
    // After the first sound: its preroll, begun just now, is then not kept waiting by the
    // view's layout, paint and screen reader events, nor by the text's reading.
    QTimer::singleShot(kShowAfterStart, this, [this] {
      // Uses the phrase fields as they stand when the timer fires, so a clip change in the
      // meantime is followed to the newer phrase.
      UpdateVisibility();
      FollowPhrase();
    });
    return;
  }
  FollowPhrase();
}

void BookTextPane::FollowPhrase() {
  // Hidden, no text is read: the listener who chose the sound alone pays nothing for it.
  if (!chosenShown || phraseFile.empty()) return;
  // A third case needs no action: when the phrase's file is already being read, Loaded calls this
  // again on arrival and shows whichever phrase is current by then.
  if (phraseFile == shownFile) {
    ShowPhrase();
  } else if (phraseFile != loadingFile) {
    Load(phraseFile);
  }
}

void BookTextPane::ShowSpokenWord(std::uint32_t elementByte) {
  // The offset belongs to the phrase's document, so it means nothing while another one is on show.
  if (chosenShown && phraseFile == shownFile) view->ShowSpokenWord(elementByte);
}

void BookTextPane::ShowPlaying(bool nowPlaying) {
  if (playing == nowPlaying) return;
  playing = nowPlaying;
  view->SetPlaying(playing);
  // Shown again on starting because the view is given the playing state along with the phrase; on
  // stopping, SetPlaying is enough.
  if (playing && shownText) ShowPhrase();
}

void BookTextPane::Load(const std::string& file) {
  loadingFile = file;
  const std::uint64_t generation = ++loads;
  // Copied here on the UI thread, since bookFolder may change while the worker runs. Folder and
  // file are joined without a separator, so the folder must end in one.
  const std::string folder = bookFolder;
  workers.start([this, generation, folder, file] {
    std::shared_ptr<const ContentText> text = SharedContentText(folder + file, folder);
    QMetaObject::invokeMethod(
        this, [this, generation, file, text = std::move(text)] { Loaded(generation, file, text); },
        Qt::QueuedConnection);
  });
}

void BookTextPane::Loaded(std::uint64_t generation, const std::string& file,
                          std::shared_ptr<const ContentText> text) {
  // If file A was asked for as number 1 and B as number 2, A's result stops here, before
  // loadingFile is cleared, so B still counts as being read.
  if (generation != loads) return;
  loadingFile.clear();
  // Set even when the text could not be read: the file then counts as on show, and the next clips
  // in it do not start the reading again.
  shownFile = file;
  shownText = std::move(text);
  if (!shownText) {
    view->ShowContent(nullptr, QString::fromStdString(bookFolder));
    // Once a book: the sound goes on, and each clip of the file would say it again.
    if (!toldUnreadable && chosenShown)
      hooks.announce(QCoreApplication::translate("Text", "No se puede mostrar el texto de este libro"));
    toldUnreadable = true;
    return;
  }
  view->ShowContent(shownText, QString::fromStdString(bookFolder));
  // The phrase may have moved to another file during the reading, in which case this starts the
  // next one.
  FollowPhrase();
}

void BookTextPane::ShowPhrase() {
  if (!shownText || phraseId.empty()) return;
  // False from the view means no highlight to report, so neither the log line nor the signal
  // follows.
  if (!view->ShowPhrase(phraseId, playing, phraseBegin, phraseEnd)) return;
  qCDebug(textLog).noquote() << "phrase" << QString::fromStdString(phraseId) << "shown"
                             << sincePhraseChanged.nsecsElapsed() / 1e6 << "ms after the clip change";
  emit PhraseShown(QString::fromStdString(phraseId));
}

void BookTextPane::UpdateVisibility() {
  view->setVisible(chosenShown && bookHasText);
}

void BookTextPane::ToggleShown() {
  chosenShown = !chosenShown;
  RegPutDword(HKEY_CURRENT_USER, kProgramKey, kShownValue, chosenShown ? 1 : 0);
  UpdateVisibility();
  // Catches up with the reading, which was not followed while the text was hidden; when the text
  // has just been hidden it returns at once.
  FollowPhrase();
  if (chosenShown && !bookHasText) {
    hooks.announce(
        QCoreApplication::translate("Text", "Texto mostrado cuando el libro lo tenga; este no tiene texto"));
    return;
  }
  hooks.announce(chosenShown ? QCoreApplication::translate("Text", "Texto mostrado")
                             : QCoreApplication::translate("Text", "Texto oculto"));
}

void BookTextPane::AskAndFind() {
  const std::optional<QString> asked =
      AskLine(window, QCoreApplication::translate("Text", "Buscar en el texto"),
              QCoreApplication::translate("Text", "&Buscar:"));
  if (!asked || asked->trimmed().isEmpty()) return;
  Find(*asked, true);
}

void BookTextPane::FindAgain(bool forward) {
  // With nothing to repeat, the listener is asked for a text, and that first search goes forward
  // whichever direction was wanted.
  if (query.isEmpty()) {
    AskAndFind();
    return;
  }
  Find(query, forward);
}

void BookTextPane::Find(const QString& text, bool forward) {
  // Stored before the check for text, so F3 in a later book repeats a search that this one could
  // not run.
  query = text.trimmed();
  if (query.isEmpty()) return;
  if (!bookHasText) {
    hooks.beep();
    hooks.announce(QCoreApplication::translate("Text", "Este libro no tiene texto"));
    return;
  }
  // From the caret of the document on show, then the book's other content files in reading
  // order, round to the document on show again.
  VolumeSmilFiles smil = hooks.smilFiles ? hooks.smilFiles() : VolumeSmilFiles();
  // The shared pointer keeps this document alive for the worker even if the pane shows another one
  // meanwhile.
  std::shared_ptr<const ContentText> current = shownText;
  const std::string currentFile = shownFile;
  const std::optional<TextPoint> caret = view->CaretPoint(forward);
  const std::uint64_t generation = ++searches;
  const std::string folder = bookFolder;
  const QString wanted = query;
  workers.start(
      [this, generation, smil = std::move(smil), current, currentFile, caret, folder, wanted, forward] {
        std::optional<Found> found;
        const std::vector<std::string> files = ContentFilesOf(smil);
        // Searches one document from the given point or, without one, from its start when going
        // forward and its end when going back. A document that could not be read counts as no
        // match, so the search moves on.
        const auto lookIn = [&](const std::string& file, std::shared_ptr<const ContentText> document,
                                std::optional<TextPoint> from) {
          if (!document) return false;
          const TextPoint start = from ? *from : (forward ? TextPoint{} : EndOf(*document));
          std::optional<TextRange> range = FindInContent(*document, wanted, start, forward);
          if (!range) return false;
          found = Found{file, std::move(document), *range};
          return true;
        };
        // Without a caret this covers the whole document, which is why the last round below is
        // made only when there was one.
        bool done = current && lookIn(currentFile, current, caret);
        if (!done) {
          // The other files after the one on show in the direction of the search, round to it.
          std::vector<std::string> order;
          const std::size_t count = files.size();
          const auto onShow = std::find(files.begin(), files.end(), folder + currentFile);
          // The file on show is not in the list, as when no document is open yet: all files are
          // searched, from the first or, going back, from the last.
          if (onShow == files.end()) {
            order = files;
            if (!forward) std::reverse(order.begin(), order.end());
          } else {
            const std::size_t at = static_cast<std::size_t>(onShow - files.begin());
            // With 4 files and number 1 on show, forward gives 2, 3, 0 and back gives 0, 3, 2.
            // Adding count before subtracting keeps the unsigned index from wrapping below zero,
            // and stopping short of count leaves out the file on show.
            for (std::size_t step = 1; step < count; ++step)
              order.push_back(files[forward ? (at + step) % count : (at + count - step) % count]);
          }
          for (const std::string& path : order) {
            // A replaced search ends without a result, so nothing is said for it.
            if (searches != generation) return;
            // The folder is cut off the path because Found, like shownFile, holds names relative
            // to it.
            if (lookIn(path.substr(folder.size()), ReadContentText(path, folder), std::nullopt)) {
              done = true;
              break;
            }
          }
        }
        // Round to the document on show: from its other end up to the caret.
        if (!done && current && caret) lookIn(currentFile, current, std::nullopt);
        QMetaObject::invokeMethod(
            this, [this, generation, found] { SearchDone(generation, found); }, Qt::QueuedConnection);
      });
}

void BookTextPane::SearchDone(std::uint64_t generation, const std::optional<Found>& found) {
  // Checked here as well, since a newer search may have started after the worker's last look.
  if (generation != searches) return;
  if (!found) {
    hooks.beep();
    hooks.announce(QCoreApplication::translate("Text", "No se encuentra «%1»").arg(query));
    return;
  }
  if (found->file != shownFile) {
    // Drops a reading still under way, which would otherwise replace the found document when it
    // arrived.
    ++loads;
    loadingFile.clear();
    shownFile = found->file;
    shownText = found->text;
    view->ShowContent(shownText, QString::fromStdString(bookFolder));
  }
  if (!chosenShown) {
    chosenShown = true;
    RegPutDword(HKEY_CURRENT_USER, kProgramKey, kShownValue, 1);
  }
  // Comes before setFocus because a hidden widget cannot take the keyboard focus.
  UpdateVisibility();
  view->ShowRange(found->range);
  view->setFocus(Qt::OtherFocusReason);
  hooks.announce(FoundText(*found));
}

// Quotes the start of the block in which the match begins, not the match itself; a block of 200
// characters is said as its first 80 and an ellipsis.
QString BookTextPane::FoundText(const Found& found) const {
  QString excerpt = QString::fromStdString(found.text->Blocks()[found.range.begin.block].text);
  if (excerpt.size() > kFoundExcerptCharacters) excerpt = excerpt.left(kFoundExcerptCharacters) + u'…';
  const QString heading = HeadingBefore(*found.text, found.range.begin);
  if (heading.isEmpty()) return QCoreApplication::translate("Text", "Encontrado en «%1»").arg(excerpt);
  // Both texts go in one arg call, so a "%2" inside the excerpt is not taken for the heading's
  // place.
  return QCoreApplication::translate("Text", "Encontrado en «%1», título «%2»").arg(excerpt, heading);
}

void BookTextPane::Copy() {
  const QString text = view->CopyText();
  // Returns before the clipboard is touched, so its earlier contents stay.
  if (text.isEmpty()) {
    hooks.beep();
    hooks.announce(QCoreApplication::translate("Text", "No hay texto que copiar"));
    return;
  }
  QGuiApplication::clipboard()->setText(text);
  hooks.announce(QCoreApplication::translate("Text", "Copiado"));
}

// The one way to change the appearance: callers alter a copy and pass it here, which keeps the
// member, the stored setting and the view alike.
void BookTextPane::Apply(const TextAppearance& changed) {
  appearance = changed;
  StoreTextAppearance(appearance);
  view->ApplyAppearance(appearance);
}

void BookTextPane::StepSize(int step) {
  TextAppearance changed = appearance;
  changed.StepSize(step);
  Apply(changed);
  // Said from the copy after the step, so the listener hears the size that was applied.
  hooks.announce(QCoreApplication::translate("Text", "Texto al %1 %").arg(changed.sizePercent));
}

void BookTextPane::ChooseFont() {
  bool chosen = false;
  const QFont font = QFontDialog::getFont(&chosen, view->font(), window,
                                          QCoreApplication::translate("Text", "Tipo de letra"));
  if (!chosen) return;
  TextAppearance changed = appearance;
  // Only the family is taken; a size or style picked in the dialog has no effect, as size is
  // changed through StepSize.
  changed.fontFamily = font.family();
  Apply(changed);
}

void BookTextPane::ChooseSpacing(std::size_t index) {
  TextAppearance changed = appearance;
  changed.SetSpacingIndex(index);
  Apply(changed);
}

bool BookTextPane::SpacingIs(std::size_t index) const {
  return appearance.SpacingIndex() == index;
}

void BookTextPane::ChooseScheme(std::size_t index) {
  TextAppearance changed = appearance;
  changed.SetSchemeIndex(index);
  Apply(changed);
}

bool BookTextPane::SchemeIs(std::size_t index) const {
  return appearance.SchemeIndex() == index;
}
