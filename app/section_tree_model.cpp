/*
 * Presents section nodes to Qt views as a tree, with the node's address serving both as the key in
 * items and as the pointer inside each index. Lookups go through Find, where a null node means the
 * invisible top level. Rows change only by Append at the end or by Clear, so an item's stored row
 * stays right until the next reset. rowCount and IndexOf mark items as counted, and Append
 * announces a new row only under a marked parent. Texts are made on demand by data and kept until
 * Clear.
 */
#include "app/section_tree_model.h"

#include <utility>

#include <QtCore/QCoreApplication>

SectionTreeModel::SectionTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

const SectionTreeModel::Item* SectionTreeModel::Find(const SectionNode* node) const {
  if (node == nullptr) return &topLevel;
  const auto found = items.find(node);
  return found != items.end() ? &found->second : nullptr;
}

SectionTreeModel::Item* SectionTreeModel::Find(const SectionNode* node) {
  return const_cast<Item*>(std::as_const(*this).Find(node));
}

bool SectionTreeModel::Append(SectionNode* parent, SectionNode* node, bool hasChildren, ItemText text) {
  Item* parentItem = Find(parent);
  if (parentItem == nullptr || node == nullptr || items.contains(node)) return false;
  // The size before the push is the new row: with two children present the third gets row 2.
  const int row = static_cast<int>(parentItem->children.size());
  const bool announced = parentItem->childrenCounted;
  // Qt wants this call before the data changes, so it precedes both the map entry and the push.
  if (announced) beginInsertRows(IndexOf(parent), row, row);
  // Adding to the map may rehash it, but unordered_map keeps its elements in place, so parentItem
  // stays valid.
  Item& item = items[node];
  item.parent = parent;
  item.text = std::move(text);
  item.row = row;
  item.hasChildren = hasChildren;
  parentItem->children.push_back(node);
  if (announced) endInsertRows();
  return true;
}

void SectionTreeModel::Clear() {
  beginResetModel();
  items.clear();
  topLevel = Item();
  // The cached texts go with the items; a node appended again later would otherwise show its old
  // text.
  texts.clear();
  endResetModel();
}

void SectionTreeModel::SetHeaderText(const QString& text) {
  headerText = text;
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}

bool SectionTreeModel::Contains(const SectionNode* node) const {
  return node != nullptr && items.contains(node);
}

SectionNode* SectionTreeModel::Child(const SectionNode* parent, int row) const {
  const Item* item = Find(parent);
  // The row is tested as a signed number before the cast, so -1 gives none. NextSibling and index
  // rely on this for rows out of range.
  if (item == nullptr || row < 0 || row >= static_cast<int>(item->children.size())) return nullptr;
  return item->children[static_cast<std::size_t>(row)];
}

SectionNode* SectionTreeModel::NextSibling(const SectionNode* node) const {
  if (!Contains(node)) return nullptr;
  const Item& item = items.at(node);
  return Child(item.parent, item.row + 1);
}

SectionNode* SectionTreeModel::ParentOf(const SectionNode* node) const {
  return Contains(node) ? items.at(node).parent : nullptr;
}

QModelIndex SectionTreeModel::IndexOf(SectionNode* node) const {
  if (!Contains(node)) return QModelIndex();
  // The walk goes up to the top level, whose null node ends it. Each ancestor is found, since
  // Append refuses a parent that is not an item.
  const Item& item = items.at(node);
  // A view may keep this index: the rows around it are announced from now on.
  for (const SectionNode* above = item.parent;; above = Find(above)->parent) {
    Find(above)->childrenCounted = true;
    if (above == nullptr) break;
  }
  return createIndex(item.row, 0, node);
}

SectionNode* SectionTreeModel::NodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<SectionNode*>(index.internalPointer()) : nullptr;
}

QModelIndex SectionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || (parent.isValid() && parent.column() != 0)) return QModelIndex();
  SectionNode* child = Child(NodeOf(parent), row);
  return child != nullptr ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex SectionTreeModel::parent(const QModelIndex& child) const {
  // None comes back for a top-level item as well as for an unknown one; the invalid index then
  // stands for the root.
  SectionNode* above = ParentOf(NodeOf(child));
  return above != nullptr ? createIndex(items.at(above).row, 0, above) : QModelIndex();
}

int SectionTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const Item* item = Find(NodeOf(parent));
  if (item == nullptr) return 0;
  item->childrenCounted = true;
  return static_cast<int>(item->children.size());
}

int SectionTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

bool SectionTreeModel::hasChildren(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return false;
  const Item* item = Find(NodeOf(parent));
  // The flag lets an item appear expandable before its children have been appended.
  return item != nullptr && (item->hasChildren || !item->children.empty());
}

const QString& SectionTreeModel::Text(SectionNode* node, const Item& item) const {
  // The reference returned points into the hash and may not survive the next insertion; data
  // copies it into a QVariant at once. An item without a text function gets an empty string.
  auto found = texts.find(node);
  if (found == texts.end()) {
    found = texts.insert(node, item.text ? QString::fromStdString(item.text(node)) : QString());
  }
  return *found;
}

QVariant SectionTreeModel::data(const QModelIndex& index, int role) const {
  SectionNode* node = NodeOf(index);
  // The membership test compares addresses only and comes before node->level is read, so an index
  // kept from before Clear is not followed.
  if (!Contains(node)) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return Text(node, items.at(node));
    case Qt::AccessibleDescriptionRole:
      // The book's own item (level 0) would otherwise sound like the heading under it,
      // which often repeats the book's title.
      if (node->level == 0) return QCoreApplication::translate("StructureTree", "libro");
      return QCoreApplication::translate("StructureTree", "nivel %1").arg(node->level);
    default:
      return QVariant();
  }
}

QVariant SectionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return headerText;
  return QVariant();
}

Qt::ItemFlags SectionTreeModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
