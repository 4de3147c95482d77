/*
 * Keeps a tree in a map from handle to item, with parents and children naming each other by handle
 * and 0 standing for no item. Insertion fills the map and the ordered lists that the walking calls
 * and the outline read. Messages and dialogs are recorded first, then answered from what the test
 * has set up, with a refusal when nothing is there. Background work blocks its caller until a
 * second thread is done, while posted tasks wait for the main context to run.
 */
#include "tests/navigator/headless_window_services.h"

#include <glib.h>

#include <algorithm>
#include <thread>

#include "book/book_files.h"
#include "resources/string_table.h"

TreeItem HeadlessWindowServices::InsertTreeItem(TreeItem parent, SectionNode* node, bool hasChildren,
                                                const TreeItemText& text) {
  if (insertionsLeft == 0 || node == nullptr) return 0;
  if (parent != 0 && !items.contains(parent)) return 0;
  // Counts down only after the checks, so a null node or unknown parent costs nothing: from 2, two
  // items go in and the third call returns 0.
  if (insertionsLeft > 0) --insertionsLeft;
  const TreeItem item = nextHandle++;
  items[item] = Item{parent, {}, text(node), hasChildren, node};
  (parent == 0 ? topLevel : items[parent].children).push_back(item);
  return item;
}

// The next handle is not reset, so a handle kept from the old tree finds nothing in the new one.
void HeadlessWindowServices::DeleteAllTreeItems() {
  items.clear();
  topLevel.clear();
  caret = 0;
}

TreeItem HeadlessWindowServices::TreeRoot() const {
  return topLevel.empty() ? 0 : topLevel.front();
}

TreeItem HeadlessWindowServices::TreeChild(TreeItem item) const {
  const auto found = items.find(item);
  if (found == items.end() || found->second.children.empty()) return 0;
  return found->second.children.front();
}

const std::vector<TreeItem>& HeadlessWindowServices::SiblingsOf(TreeItem item) const {
  const TreeItem parent = items.at(item).parent;
  return parent == 0 ? topLevel : items.at(parent).children;
}

TreeItem HeadlessWindowServices::TreeNext(TreeItem item) const {
  if (!items.contains(item)) return 0;
  const std::vector<TreeItem>& siblings = SiblingsOf(item);
  // Insertion puts each item in its parent's list, so the search finds it and stepping one on
  // stays in range.
  const auto position = std::find(siblings.begin(), siblings.end(), item);
  return position + 1 == siblings.end() ? 0 : *(position + 1);
}

bool HeadlessWindowServices::TreeItemNode(TreeItem item, SectionNode** node) const {
  const auto found = items.find(item);
  if (found == items.end()) return false;
  *node = found->second.node;
  return true;
}

bool HeadlessWindowServices::SelectTreeItem(TreeItem item) {
  if (refuseSelection || !items.contains(item)) return false;
  if (item == caret) return true;
  caret = item;
  return true;
}

std::string HeadlessWindowServices::ItemText(TreeItem item) const {
  const auto found = items.find(item);
  return found == items.end() ? std::string() : found->second.text;
}

// Tells the flag given at insertion, which can be true while TreeChild still returns 0.
bool HeadlessWindowServices::ItemHasChildren(TreeItem item) const {
  const auto found = items.find(item);
  return found != items.end() && found->second.hasChildren;
}

SectionNode* HeadlessWindowServices::CaretNode() const {
  const auto found = items.find(caret);
  return found == items.end() ? nullptr : found->second.node;
}

void HeadlessWindowServices::AppendOutline(TreeItem item, int depth, std::string* outline) const {
  outline->append(2 * depth, ' ').append(items.at(item).text).append("\n");
  for (TreeItem child : items.at(item).children) AppendOutline(child, depth + 1, outline);
}

std::string HeadlessWindowServices::TreeOutline() const {
  std::string outline;
  for (TreeItem item : topLevel) AppendOutline(item, 0, &outline);
  return outline;
}

std::string HeadlessWindowServices::LoadString(int id) const {
  return std::string(StringTableText(id));
}

bool HeadlessWindowServices::ShowMessage(const std::string& text, MessageKind kind) {
  messages.push_back({text, kind});
  // Only a question uses up an answer; other kinds return false and leave the queue for the next
  // question.
  if (kind != MessageKind::Question || answers.empty()) return false;
  const bool yes = answers.front();
  answers.pop_front();
  return yes;
}

void HeadlessWindowServices::BeginWaitCursor() {
  ++waitCursorDepth;
  ++waitCursorScopes;
}

bool HeadlessWindowServices::ChooseOpenFile(const std::string& title, const std::vector<FileFilter>& filters,
                                            std::string* fullPath, std::string* fileName) {
  dialogRequests.push_back({title, filters});
  // The choice is not used up: it answers later calls too until the test changes it.
  if (!fileChoice) return false;
  *fullPath = fileChoice->fullPath;
  *fileName = fileChoice->fileName;
  return true;
}

bool HeadlessWindowServices::FileExists(const std::string& path) {
  return BookFileExists(path);
}

bool HeadlessWindowServices::AskText(const std::string& title, const std::string& label,
                                     std::string* answer) {
  askRequests.push_back({title, label, {}, -1});
  if (textAnswers.empty()) return false;
  const std::optional<std::string> given = textAnswers.front();
  textAnswers.pop_front();
  // An empty entry is a cancel used up in its turn, so one can stand between two answers.
  if (!given) return false;
  *answer = *given;
  return true;
}

int HeadlessWindowServices::ChooseOne(const std::string& title, const std::string& label,
                                      const std::vector<std::string>& choices, int current) {
  askRequests.push_back({title, label, choices, current});
  if (choiceAnswers.empty()) return -1;
  const int chosen = choiceAnswers.front();
  choiceAnswers.pop_front();
  return chosen;
}

void HeadlessWindowServices::PostToUiThread(std::function<void()> task) {
  // The task must outlive this call, so it moves to the heap; the destroy notice deletes it once
  // the source is gone.
  auto* posted = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      posted, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

BackgroundRun HeadlessWindowServices::RunInBackground(const std::string& label,
                                                      const std::function<void(WorkHandle& work)>& work) {
  // A call made from duringBackgroundWork is refused here, as the flag stays set until the worker
  // is joined.
  if (runningInBackground) return BackgroundRun::Refused;
  backgroundLabels.push_back(label);
  WorkHandle handle;
  int steps = 0;
  // The work is still called, with a handle cancelled beforehand.
  if (cancelAfterProgressSteps == 0) handle.Cancel();
  if (cancelAfterProgressSteps > 0) {
    // Capturing locals by reference holds because the worker is joined before they go. With 3, the
    // third report cancels.
    handle.onProgress = [&](std::uint64_t, std::uint64_t) {
      if (++steps == cancelAfterProgressSteps) handle.Cancel();
    };
  }
  runningInBackground = true;
  std::thread worker([&] { work(handle); });
  if (duringBackgroundWork) duringBackgroundWork();
  worker.join();
  runningInBackground = false;
  return handle.Cancelled() ? BackgroundRun::Cancelled : BackgroundRun::Finished;
}
