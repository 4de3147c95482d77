// The window services without a window: an in-memory tree that tells its owner of a
// selection change before SelectTreeItem returns, scripted message-box answers and
// file choices, recorded messages and beeps, scripted media roots, and background work run
// on a thread of its own while the test's thread waits for it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "navigator/window_services.h"

class HeadlessWindowServices : public WindowServices {
 public:
  struct Message {
    std::string text;
    MessageKind kind;
  };
  struct FileChoice {
    std::string fullPath;
    std::string fileName;
  };
  struct DialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
  };

  // Scripted behaviour.
  bool treeView = true;
  int insertionsLeft = -1;  // below 0: every insertion succeeds
  bool refuseSelection = false;
  std::deque<bool> answers;  // one per question; No when none is left
  std::optional<FileChoice> fileChoice;
  std::vector<MediaRoot> mediaRoots;
  std::deque<std::optional<std::string>> textAnswers;  // one per AskText; a cancel when none is left
  std::deque<int> choiceAnswers;                       // one per ChooseOne; -1 when none is left
  // The listener's Escape in background work: once it has reported this many progress steps
  // (0: before it starts; below 0: never).
  int cancelAfterProgressSteps = -1;
  // Runs on the test's thread while a background work runs, as the window's event loop would.
  std::function<void()> duringBackgroundWork;

  // Recorded.
  std::string treeTitle;
  std::vector<Message> messages;
  int beeps = 0;
  int waitCursorDepth = 0;
  int waitCursorScopes = 0;
  int progressMessages = 0;
  std::vector<DialogRequest> dialogRequests;
  struct AskRequest {
    std::string title;
    std::string label;
    std::vector<std::string> choices;  // none for AskText
    int current = -1;
  };
  std::vector<AskRequest> askRequests;
  std::vector<std::string> backgroundLabels;

  // The texts of the tree in depth-first order, each indented by two spaces per level.
  std::string TreeOutline() const;
  std::string ItemText(TreeItem item) const;
  bool ItemHasChildren(TreeItem item) const;
  SectionNode* CaretNode() const;

  bool HasTreeView() const override { return treeView; }
  void SetTreeTitle(const std::string& text) override { treeTitle = text; }
  // Makes the item's text at once, as though every item were shown.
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
  void Beep() override { ++beeps; }
  void BeginWaitCursor() override;
  void EndWaitCursor() override { --waitCursorDepth; }
  bool ChooseOpenFile(const std::string& title, const std::vector<FileFilter>& filters, std::string* fullPath,
                      std::string* fileName) override;
  std::vector<MediaRoot> MediaRoots() override { return mediaRoots; }
  bool FileExists(const std::string& path) override;
  bool AskText(const std::string& title, const std::string& label, std::string* answer) override;
  int ChooseOne(const std::string& title, const std::string& label, const std::vector<std::string>& choices,
                int current) override;
  // On the GLib main context, as the Qt window's event loop would run it.
  void PostToUiThread(std::function<void()> task) override;
  void OnLoadProgress(std::uint32_t, std::uint32_t) override { ++progressMessages; }
  BackgroundRun RunInBackground(const std::string& label,
                                const std::function<void(WorkHandle& work)>& work) override;

 private:
  struct Item {
    TreeItem parent;
    std::vector<TreeItem> children;
    std::string text;
    bool hasChildren;
    SectionNode* node;
  };

  const std::vector<TreeItem>& SiblingsOf(TreeItem item) const;
  void AppendOutline(TreeItem item, int depth, std::string* outline) const;

  std::map<TreeItem, Item> items;
  std::vector<TreeItem> topLevel;
  TreeItem caret = 0;
  TreeItem nextHandle = 1;
  bool runningInBackground = false;
};
