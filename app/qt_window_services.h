// The window services on Qt Widgets: the structure tree with its synchronous selection
// notification, strings, message boxes owned by the main window, the beep through the
// program's own audio path, the wait cursor, the open-file dialog, the media roots, the
// file-existence test, and work run beside the window behind a progress bar. Every dialog
// over the window hands it back when it closes. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QMetaObject>

#include "navigator/window_services.h"

class BeepPlayer;
class DialogFocusReturn;
class QString;
class QTreeView;
class QWidget;
class SectionTreeModel;

class QtWindowServices : public WindowServices {
 public:
  using SelectionHandler = std::function<void(SectionNode*)>;

  // The tree and the beep player belong to the caller and outlive this object; the tree
  // shows this object's items until it is destroyed. The handler hears each item the listener
  // makes current in the tree, never those the reading moves it to.
  QtWindowServices(QWidget* mainWindow, QTreeView* structureTree, BeepPlayer* beep, SelectionHandler handler);
  ~QtWindowServices() override;
  // Replaces the system's mount table as the source of media roots.
  void SetMediaRootSource(std::function<std::vector<MediaRoot>()> source);
  // How the window speaks the start and end of a background work's progress bar.
  void SetAnnouncer(std::function<void(const QString&)> announce);
  // While true, the window carries out no command: the work's result is still to be shown.
  bool RunningInBackground() const { return backgroundRunning; }
  QtWindowServices(const QtWindowServices&) = delete;
  QtWindowServices& operator=(const QtWindowServices&) = delete;

  bool HasTreeView() const override { return tree != nullptr; }
  void SetTreeTitle(const std::string& text) override;
  TreeItem InsertTreeItem(TreeItem parent, SectionNode* node, bool hasChildren,
                          const TreeItemText& text) override;
  void DeleteAllTreeItems() override;
  TreeItem TreeRoot() const override;
  TreeItem TreeChild(TreeItem item) const override;
  TreeItem TreeNext(TreeItem item) const override;
  bool TreeItemNode(TreeItem item, SectionNode** node) const override;
  bool SelectTreeItem(TreeItem item) override;

  std::string LoadString(int id) const override;
  bool ShowMessage(const std::string& text, MessageKind kind) override;
  void Beep() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool ChooseOpenFile(const std::string& title, const std::vector<FileFilter>& filters, std::string* fullPath,
                      std::string* fileName) override;
  std::vector<MediaRoot> MediaRoots() override;
  bool FileExists(const std::string& path) override;
  bool AskText(const std::string& title, const std::string& label, std::string* answer) override;
  int ChooseOne(const std::string& title, const std::string& label, const std::vector<std::string>& choices,
                int current) override;
  void PostToUiThread(std::function<void()> task) override;
  void OnLoadProgress(std::uint32_t, std::uint32_t) override {}
  BackgroundRun RunInBackground(const std::string& label,
                                const std::function<void(WorkHandle& work)>& work) override;

 private:
  // The item's node; none for a handle that is not an item.
  SectionNode* Known(TreeItem item) const;

  QWidget* owner;
  QTreeView* tree;
  SectionTreeModel* model = nullptr;
  BeepPlayer* beepPlayer;
  SelectionHandler onSelected;
  std::function<std::vector<MediaRoot>()> mediaRootSource;
  std::function<void(const QString&)> announcer;
  bool backgroundRunning = false;
  // The tree's current item is being moved to where the reading is: not the listener's choice.
  bool followingTheReading = false;
  QMetaObject::Connection selectionConnection;
  int waitCursorDepth = 0;
  std::unique_ptr<DialogFocusReturn> focusReturn;
};
