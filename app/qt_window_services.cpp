#include "app/qt_window_services.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/ask_dialogs.h"
#include "app/book_file_dialog.h"
#include "app/dialog_focus_return.h"
#include "app/media_roots.h"
#include "app/program_strings.h"
#include "app/qt_translation.h"
#include "app/section_tree_model.h"
#include "book/book_files.h"
#include "playback/beep_player.h"
#include "resources/string_table.h"

namespace {

// Work shorter than this shows nothing: a bar that flashes would only be noise to hear.
constexpr int kProgressDelayMs = 500;
constexpr int kProgressRefreshMs = 100;
// Work that ends within this is waited for without a turn of the event loop: the turn would
// first paint the window just shown and answer its accessibility events, and a small book's
// first sound would wait for them. Short enough that a screen reader's read is not held up.
constexpr auto kQuietWait = std::chrono::milliseconds(20);
constexpr int kProgressSteps = 1000;

// While a background work runs, no input reaches the window but the progress dialog's, and
// Escape anywhere gives the work up: before the bar shows, a key would otherwise start a command
// over a book about to be replaced.
class BackgroundInputGuard : public QObject {
 public:
  BackgroundInputGuard(QWidget* window, QWidget* progress, std::function<void()> cancel)
      : owner(window), dialog(progress), onCancel(std::move(cancel)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~BackgroundInputGuard() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        // The window closing would take the waiting opening with it.
        if (watched != owner) return false;
        event->ignore();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        break;
      default:
        return false;
    }
    // A shortcut of the dialog's (its Escape) is an object of its own inside it.
    QObject* inside = watched;
    while (inside != nullptr && !inside->isWidgetType()) inside = inside->parent();
    auto* widget = static_cast<QWidget*>(inside);
    if (widget != nullptr && dialog->isVisible() && (widget == dialog || dialog->isAncestorOf(widget)))
      return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      onCancel();
    return true;
  }

 private:
  QWidget* owner;
  QWidget* dialog;
  std::function<void()> onCancel;
};

// The node's address serves as the handle; a null node gives 0, which stands for no item.
TreeItem Handle(const SectionNode* node) {
  return reinterpret_cast<TreeItem>(node);
}

// Turns patterns parted by semicolons into the form Qt's file dialogs read: «Libros» with
// «*.html;*.opf» becomes «Libros (*.html *.opf)».
QString FilterText(const FileFilter& filter) {
  QString patterns = QString::fromUtf8(filter.patterns);
  patterns.replace(u';', u' ');
  return QString::fromUtf8(filter.description) + QStringLiteral(" (") + patterns + u')';
}

}  // namespace

QtWindowServices::QtWindowServices(QWidget* mainWindow, QTreeView* structureTree, BeepPlayer* beep,
                                   SelectionHandler handler)
    : owner(mainWindow), tree(structureTree), beepPlayer(beep), onSelected(std::move(handler)) {
  if (owner != nullptr) focusReturn = std::make_unique<DialogFocusReturn>(owner);
  if (tree != nullptr) {
    model = new SectionTreeModel(tree);
    tree->setModel(model);
    selectionConnection = QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged,
                                           [this](const QModelIndex& current, const QModelIndex&) {
                                             SectionNode* node = SectionTreeModel::NodeOf(current);
                                             if (!followingTheReading && node != nullptr && onSelected)
                                               onSelected(node);
                                           });
  }
}

QtWindowServices::~QtWindowServices() {
  // Goes first, so that taking the model away cannot call onSelected during destruction.
  QObject::disconnect(selectionConnection);
  if (tree != nullptr) {
    // The nodes may be gone already: the tree must not ask for their texts any more.
    tree->setModel(nullptr);
    delete model;
  }
  while (waitCursorDepth > 0) EndWaitCursor();
}

void QtWindowServices::SetTreeTitle(const std::string& text) {
  if (tree == nullptr) return;
  const QString title = QString::fromUtf8(text);
  tree->setAccessibleName(title);
  model->SetHeaderText(title);
}

// Answers 0 without a tree, for a parent the model does not hold and for a node it does not take.
// A parent of 0 puts the node at the top level.
TreeItem QtWindowServices::InsertTreeItem(TreeItem parent, SectionNode* node, bool hasChildren,
                                          const TreeItemText& text) {
  if (tree == nullptr) return 0;
  SectionNode* parentNode = nullptr;
  if (parent != 0) {
    parentNode = Known(parent);
    if (parentNode == nullptr) return 0;
  }
  if (!model->Append(parentNode, node, hasChildren, text)) return 0;
  // The book's first level of headings shows at once, like a table of contents.
  if (parentNode == nullptr) tree->expand(model->IndexOf(node));
  return Handle(node);
}

void QtWindowServices::DeleteAllTreeItems() {
  if (tree == nullptr) return;
  const QSignalBlocker quiet(tree->selectionModel());
  tree->selectionModel()->clear();
  model->Clear();
}

// A handle is accepted only while the model holds its node; otherwise this gives null, and the
// methods built on it answer 0 or false.
SectionNode* QtWindowServices::Known(TreeItem item) const {
  auto* node = reinterpret_cast<SectionNode*>(item);
  return model != nullptr && model->Contains(node) ? node : nullptr;
}

TreeItem QtWindowServices::TreeRoot() const {
  return model != nullptr ? Handle(model->Child(nullptr, 0)) : 0;
}

TreeItem QtWindowServices::TreeChild(TreeItem item) const {
  const SectionNode* node = Known(item);
  return node != nullptr ? Handle(model->Child(node, 0)) : 0;
}

TreeItem QtWindowServices::TreeNext(TreeItem item) const {
  const SectionNode* node = Known(item);
  return node != nullptr ? Handle(model->NextSibling(node)) : 0;
}

bool QtWindowServices::TreeItemNode(TreeItem item, SectionNode** node) const {
  SectionNode* known = Known(item);
  if (known == nullptr || node == nullptr) return false;
  *node = known;
  return true;
}

bool QtWindowServices::SelectTreeItem(TreeItem item) {
  SectionNode* node = Known(item);
  if (node == nullptr) return false;
  const QModelIndex index = model->IndexOf(node);
  if (tree->currentIndex() != index) {
    if (tree->hasFocus()) {
      followingTheReading = true;
      tree->setCurrentIndex(index);
      followingTheReading = false;
    } else {
      // The view tells screen readers that its new current item has the focus even while
      // another control holds it, and Orca then follows the reading away from that control.
      // So the item moves without the view hearing of it.
      {
        const QSignalBlocker quiet(tree->selectionModel());
        tree->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      }
      tree->viewport()->update();
    }
  }
  tree->scrollTo(index);
  return true;
}

std::string QtWindowServices::LoadString(int id) const {
  // In the listener's language, with the table's conversions kept for the navigator's formatting.
  return ProgramString(id).toStdString();
}

bool QtWindowServices::ShowMessage(const std::string& text, MessageKind kind) {
  const QMessageBox::Icon icon =
      kind == MessageKind::Information ? QMessageBox::Information : QMessageBox::Critical;
  // One paragraph: Orca 43 reads an alert's text only when its label holds a single line.
  QString paragraph = QString::fromUtf8(text);
  paragraph.replace(u'\n', u' ');
  if (kind == MessageKind::Question) return AskYesNo(owner, paragraph);
  QMessageBox box(icon, QStringLiteral("Parlavoz"), paragraph, QMessageBox::NoButton, owner);
  // Messages may name files and volumes of a book: never markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(
      box.addButton(QCoreApplication::translate("MessageBox", "Aceptar"), QMessageBox::AcceptRole));
  box.exec();
  return false;
}

void QtWindowServices::Beep() {
  // The application's own beep steps in when there is no player or the player reports that it did
  // not sound.
  if (beepPlayer == nullptr || !beepPlayer->Beep()) QApplication::beep();
}

// The application keeps one stack of override cursors. The depth counts the entries made here, so
// an EndWaitCursor without its begin leaves other cursors alone, and the destructor can remove
// those still open.
void QtWindowServices::BeginWaitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++waitCursorDepth;
}

void QtWindowServices::EndWaitCursor() {
  if (waitCursorDepth == 0) return;
  QApplication::restoreOverrideCursor();
  --waitCursorDepth;
}

// The name asked for is not preset: the dialog opens beside the last book, where no such
// file lies, and Enter at once would only be refused.
bool QtWindowServices::ChooseOpenFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      std::string* fullPath, std::string* fileName) {
  QStringList nameFilters;
  for (const FileFilter& filter : filters) nameFilters << FilterText(filter);
  const std::optional<QString> chosen = ChooseBookFile(owner, QString::fromUtf8(title), nameFilters);
  if (!chosen) return false;
  *fullPath = QFile::encodeName(*chosen).toStdString();
  *fileName = QFile::encodeName(QFileInfo(*chosen).fileName()).toStdString();
  return true;
}

void QtWindowServices::SetMediaRootSource(std::function<std::vector<MediaRoot>()> source) {
  mediaRootSource = std::move(source);
}

std::vector<MediaRoot> QtWindowServices::MediaRoots() {
  return mediaRootSource ? mediaRootSource() : SystemMediaRoots();
}

bool QtWindowServices::FileExists(const std::string& path) {
  return BookFileExists(path);
}

bool QtWindowServices::AskText(const std::string& title, const std::string& label, std::string* answer) {
  const std::optional<QString> typed = AskLine(owner, SpokenPhraseText(title), SpokenPhraseText(label));
  // On false the answer keeps its old value, so callers must look at the result first.
  if (!typed) return false;
  *answer = typed->toStdString();
  return true;
}

int QtWindowServices::ChooseOne(const std::string& title, const std::string& label,
                                const std::vector<std::string>& choices, int current) {
  std::vector<std::string> shown;
  // One translated text for each choice, in the same order, so current still points to the right
  // one.
  for (const std::string& choice : choices) shown.push_back(SpokenPhraseText(choice).toStdString());
  return AskChoice(owner, SpokenPhraseText(title), SpokenPhraseText(label), shown, current);
}

void QtWindowServices::SetAnnouncer(std::function<void(const QString&)> announce) {
  announcer = std::move(announce);
}

BackgroundRun QtWindowServices::RunInBackground(const std::string& label,
                                                const std::function<void(WorkHandle& work)>& work) {
  if (backgroundRunning) return BackgroundRun::Refused;
  backgroundRunning = true;
  if (focusReturn) focusReturn->SetHeld(true);
  const QString name = QString::fromUtf8(label);
  const auto announce = [this](const QString& text) {
    if (announcer) announcer(text);
  };
  WorkHandle handle;
  QProgressDialog dialog(owner);
  auto* bar = new QProgressBar(&dialog);
  bar->setAccessibleName(name);
  dialog.setBar(bar);
  dialog.setLabelText(name);
  dialog.setWindowTitle(name);
  dialog.setAccessibleName(name);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  // Shown by the timer below, with its announcement, not by the dialog's own guess.
  dialog.setMinimumDuration(INT_MAX);
  dialog.setRange(0, 0);
  dialog.hide();
  bool shown = false;
  const auto cancel = [&] {
    if (handle.Cancelled()) return;
    handle.Cancel();
    dialog.setLabelText(ProgramString(kCancellingString));
    announce(ProgramString(kCancellingString));
  };
  QObject::connect(&dialog, &QProgressDialog::canceled, cancel);
  // Escape reaches the dialog as a rejection when its cancel shortcut does not take it.
  QObject::connect(&dialog, &QDialog::rejected, cancel);
  const BackgroundInputGuard guard(owner, &dialog, cancel);

  QEventLoop loop;
  QTimer showTimer;
  showTimer.setSingleShot(true);
  QObject::connect(&showTimer, &QTimer::timeout, [&] {
    shown = true;
    dialog.show();
    announce(name);
  });
  QTimer refreshTimer;
  QObject::connect(&refreshTimer, &QTimer::timeout, [&] {
    const std::uint64_t total = handle.Total();
    if (!shown || total == 0) return;
    dialog.setMaximum(kProgressSteps);
    dialog.setValue(static_cast<int>(std::min(handle.Done(), total) * kProgressSteps / total));
  });
  bool ended = false;
  std::mutex endMutex;
  std::condition_variable endSignal;
  bool workDone = false;
  std::thread worker([&] {
    work(handle);
    {
      const std::lock_guard<std::mutex> lock(endMutex);
      workDone = true;
    }
    endSignal.notify_one();
    // Handled on the UI thread by the loop below, which waits for nothing else; after a quiet
    // end the loop is destroyed with the call still queued, and the call with it.
    QMetaObject::invokeMethod(
        &loop,
        [&] {
          ended = true;
          loop.quit();
        },
        Qt::QueuedConnection);
  });
  bool endedQuietly;
  {
    std::unique_lock<std::mutex> lock(endMutex);
    endedQuietly = endSignal.wait_for(lock, kQuietWait, [&] { return workDone; });
  }
  if (!endedQuietly) {
    showTimer.start(kProgressDelayMs);
    refreshTimer.start(kProgressRefreshMs);
    while (!ended) loop.exec();
  }
  worker.join();
  refreshTimer.stop();
  showTimer.stop();
  dialog.hide();
  if (shown && !handle.Cancelled()) announce(ProgramString(kWorkDoneString));
  backgroundRunning = false;
  // Handed back once the caller has shown the work's result.
  if (focusReturn) focusReturn->SetHeld(false);
  return handle.Cancelled() ? BackgroundRun::Cancelled : BackgroundRun::Finished;
}

// Queued even when the caller is already on the UI thread, so the task does not run inside this
// call but when the event loop gets to it.
void QtWindowServices::PostToUiThread(std::function<void()> task) {
  // Queued to the application object, which lives on the UI thread and outlives the window.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}
