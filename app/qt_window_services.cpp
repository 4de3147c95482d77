#include "app/qt_window_services.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "app/media_roots.h"
#include "book/book_files.h"
#include "playback/beep_player.h"
#include "resources/string_table.h"

namespace {

constexpr int kSectionRole = Qt::UserRole;

TreeItem Handle(const QTreeWidgetItem* item) {
  return reinterpret_cast<TreeItem>(item);
}

QString FilterText(const FileFilter& filter) {
  QString patterns = QString::fromUtf8(filter.patterns);
  patterns.replace(u';', u' ');
  return QString::fromUtf8(filter.description) + QStringLiteral(" (") + patterns + u')';
}

}  // namespace

SectionNode* ItemSection(const QTreeWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return reinterpret_cast<SectionNode*>(item->data(0, kSectionRole).value<quintptr>());
}

QtWindowServices::QtWindowServices(QWidget* mainWindow, QTreeWidget* structureTree, BeepPlayer* beep,
                                   SelectionHandler handler)
    : owner(mainWindow), tree(structureTree), beepPlayer(beep), onSelected(std::move(handler)) {
  if (tree != nullptr) {
    selectionConnection = QObject::connect(tree, &QTreeWidget::currentItemChanged,
                                           [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                                             if (onSelected) onSelected(ItemSection(current));
                                           });
  }
}

QtWindowServices::~QtWindowServices() {
  QObject::disconnect(selectionConnection);
  while (waitCursorDepth > 0) EndWaitCursor();
}

void QtWindowServices::SetTreeTitle(const std::string& text) {
  if (tree == nullptr) return;
  const QString title = QString::fromUtf8(text);
  tree->setAccessibleName(title);
  tree->setHeaderLabel(title);
}

TreeItem QtWindowServices::InsertTreeItem(TreeItem parent, const char* text, bool hasChildren,
                                          SectionNode* node) {
  if (tree == nullptr || text == nullptr) return 0;
  QTreeWidgetItem* parentItem = nullptr;
  if (parent != 0) {
    parentItem = Known(parent);
    if (parentItem == nullptr) return 0;
  }
  auto* item = parentItem != nullptr ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
  item->setText(0, QString::fromUtf8(text));
  item->setData(0, kSectionRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  if (node != nullptr && node->level > 0) {
    item->setData(0, Qt::AccessibleDescriptionRole, QStringLiteral("nivel %1").arg(node->level));
  }
  item->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // The book's first level of headings shows at once, like a table of contents.
  if (parentItem == nullptr) item->setExpanded(true);
  items.insert(item);
  return Handle(item);
}

void QtWindowServices::DeleteAllTreeItems() {
  if (tree == nullptr) return;
  items.clear();
  tree->clear();
}

QTreeWidgetItem* QtWindowServices::Known(TreeItem item) const {
  auto* treeItem = reinterpret_cast<QTreeWidgetItem*>(item);
  return items.count(treeItem) != 0 ? treeItem : nullptr;
}

TreeItem QtWindowServices::TreeRoot() const {
  return tree != nullptr ? Handle(tree->topLevelItem(0)) : 0;
}

TreeItem QtWindowServices::TreeChild(TreeItem item) const {
  const QTreeWidgetItem* treeItem = Known(item);
  return treeItem != nullptr ? Handle(treeItem->child(0)) : 0;
}

TreeItem QtWindowServices::TreeNext(TreeItem item) const {
  const QTreeWidgetItem* treeItem = Known(item);
  if (treeItem == nullptr) return 0;
  if (const QTreeWidgetItem* parent = treeItem->parent()) {
    return Handle(parent->child(parent->indexOfChild(const_cast<QTreeWidgetItem*>(treeItem)) + 1));
  }
  return Handle(tree->topLevelItem(tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(treeItem)) + 1));
}

TreeItem QtWindowServices::TreeParent(TreeItem item) const {
  const QTreeWidgetItem* treeItem = Known(item);
  return treeItem != nullptr ? Handle(treeItem->parent()) : 0;
}

TreeItem QtWindowServices::TreeCaret() const {
  return tree != nullptr ? Handle(tree->currentItem()) : 0;
}

bool QtWindowServices::TreeItemNode(TreeItem item, SectionNode** node) const {
  const QTreeWidgetItem* treeItem = Known(item);
  if (treeItem == nullptr || node == nullptr) return false;
  *node = ItemSection(treeItem);
  return true;
}

bool QtWindowServices::SelectTreeItem(TreeItem item) {
  QTreeWidgetItem* treeItem = Known(item);
  if (treeItem == nullptr) return false;
  if (tree->currentItem() != treeItem) tree->setCurrentItem(treeItem);
  tree->scrollToItem(treeItem);
  return true;
}

std::string QtWindowServices::LoadString(int id) const {
  return std::string(StringTableText(id));
}

bool QtWindowServices::ShowMessage(const std::string& text, MessageKind kind) {
  const QMessageBox::Icon icon = kind == MessageKind::Information ? QMessageBox::Information
                                 : kind == MessageKind::Error     ? QMessageBox::Critical
                                                                  : QMessageBox::Question;
  QMessageBox box(icon, QStringLiteral("Parlavoz"), QString::fromUtf8(text), QMessageBox::NoButton, owner);
  if (kind != MessageKind::Question) {
    box.setDefaultButton(box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole));
    box.exec();
    return false;
  }
  QPushButton* yes = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Esc answers No, so that no key but a deliberate Yes confirms.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtWindowServices::Beep() {
  if (beepPlayer == nullptr || !beepPlayer->Beep()) QApplication::beep();
}

void QtWindowServices::BeginWaitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++waitCursorDepth;
}

void QtWindowServices::EndWaitCursor() {
  if (waitCursorDepth == 0) return;
  QApplication::restoreOverrideCursor();
  --waitCursorDepth;
}

bool QtWindowServices::ChooseOpenFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      const std::string& presetName, std::string* fullPath,
                                      std::string* fileName) {
  QFileDialog dialog(owner, QString::fromUtf8(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Book files are matched whatever their letter case.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  QStringList nameFilters;
  for (const FileFilter& filter : filters) nameFilters << FilterText(filter);
  dialog.setNameFilters(nameFilters);
  dialog.selectFile(QString::fromUtf8(presetName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().constFirst();
  *fullPath = QFile::encodeName(chosen).toStdString();
  *fileName = QFile::encodeName(QFileInfo(chosen).fileName()).toStdString();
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
