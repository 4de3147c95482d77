// What the navigator needs of the user interface: the structure tree, strings,
// message boxes, the beep, the wait cursor, the open-file choice, the media roots and
// the file-existence test, work run beside the window. The Qt window implements it; tests
// use a headless twin. No Qt here. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/book_model.h"
#include "book/load_progress.h"
#include "book/work_handle.h"

using TreeItem = std::uintptr_t;  // 0 means none
// An item's display text, UTF-8, made from its node when the tree first shows the item.
using TreeItemText = std::function<std::string(SectionNode* node)>;

enum class MessageKind {
  Information,
  Error,
  Question,  // buttons Yes and No
};

struct FileFilter {
  std::string description;  // UTF-8
  std::string patterns;     // "ncc.html;discinfo.html", matched whatever the letter case
};

enum class BackgroundRun {
  Finished,
  Cancelled,  // the listener gave the work up; it has ended all the same
  Refused,    // another work was running: this one did not start
};

struct MediaRoot {
  std::string path;  // mount point of a removable or optical medium, without a trailing "/"
  bool mediumPresent;
};

// The owner receives the book loader's progress, on the thread that builds the tree: the
// work of RunInBackground's, when it builds it there (ignored by the Qt window).
class WindowServices : public LoadProgressSink {
 public:
  // The structure tree (control 1022). The navigator's text function turns an item's book
  // bytes into display text (book/display_text.h); the tree calls it at most once per item,
  // until DeleteAllTreeItems, so a heading costs its decoding only once it is shown.
  virtual bool HasTreeView() const = 0;
  virtual void SetTreeTitle(const std::string& text) = 0;
  // Appends the node's item (node not null) to the parent's (0: a top-level item).
  virtual TreeItem InsertTreeItem(TreeItem parent, SectionNode* node, bool hasChildren,
                                  const TreeItemText& text) = 0;
  virtual void DeleteAllTreeItems() = 0;
  virtual TreeItem TreeRoot() const = 0;
  virtual TreeItem TreeChild(TreeItem item) const = 0;
  virtual TreeItem TreeNext(TreeItem item) const = 0;
  // False when the item is unknown.
  virtual bool TreeItemNode(TreeItem item, SectionNode** node) const = 0;
  // Makes the item the tree's current one, as the reading has moved there. Tells nobody: only
  // a choice the listener makes in the tree reaches the window's owner, as a request to go there.
  virtual bool SelectTreeItem(TreeItem item) = 0;

  // String table entry by id, UTF-8; empty for an unknown id.
  virtual std::string LoadString(int id) const = 0;
  // Modal, owned by the main window, no caption of its own. True when the answer was Yes.
  virtual bool ShowMessage(const std::string& text, MessageKind kind) = 0;
  // The default beep; returns at once.
  virtual void Beep() = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // The open-file dialog. False when cancelled; else the chosen full path and its file name.
  virtual bool ChooseOpenFile(const std::string& title, const std::vector<FileFilter>& filters,
                              std::string* fullPath, std::string* fileName) = 0;
  // Roots of mounted media in path order.
  virtual std::vector<MediaRoot> MediaRoots() = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // A small modal dialog asking for one line of text (a page, a time), UTF-8, the label
  // naming the field. False when cancelled.
  virtual bool AskText(const std::string& title, const std::string& label, std::string* answer) = 0;
  // A small modal dialog offering choices, the current one chosen at first: the index of the
  // one taken, or -1 when cancelled.
  virtual int ChooseOne(const std::string& title, const std::string& label,
                        const std::vector<std::string>& choices, int current) = 0;
  // Runs task on the UI thread on a later main-loop turn. The one call of this interface
  // that any thread may make.
  virtual void PostToUiThread(std::function<void()> task) = 0;
  // Runs work on a thread of its own and returns once it has ended, the window answering
  // meanwhile but carrying out no command. Past half a second a window-modal progress bar
  // named label shows, its start and end spoken; Escape cancels, which work sees through its
  // handle. Work touches nothing of the window but OnLoadProgress; what it made is the
  // caller's once this returns. Never nested.
  virtual BackgroundRun RunInBackground(const std::string& label,
                                        const std::function<void(WorkHandle& work)>& work) = 0;
};

// Shows the wait cursor for its lifetime.
class WaitCursorScope {
 public:
  explicit WaitCursorScope(WindowServices& owner) : services(owner) { services.BeginWaitCursor(); }
  ~WaitCursorScope() { services.EndWaitCursor(); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  WindowServices& services;
};
