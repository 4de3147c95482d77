// The structure tree's items as a model over the book's section nodes: every index
// carries its SectionNode, items are appended in tree order, and an item's text is made
// the first time it is asked for, so a book of many headings costs little until shown.
// UI thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QHash>
#include <QtCore/QString>

#include "book/book_model.h"

class SectionTreeModel : public QAbstractItemModel {
 public:
  // An item's display text, UTF-8; asked for at most once per item.
  using ItemText = std::function<std::string(SectionNode*)>;

  explicit SectionTreeModel(QObject* parent = nullptr);

  // Appends node as the last child of parent (none: a top-level item). False when the
  // parent is not an item, or node is none or already an item.
  bool Append(SectionNode* parent, SectionNode* node, bool hasChildren, ItemText text);
  void Clear();
  void SetHeaderText(const QString& text);

  bool Contains(const SectionNode* node) const;
  // The item's child at row (parent none: the top-level items); none past the end.
  SectionNode* Child(const SectionNode* parent, int row) const;
  SectionNode* NextSibling(const SectionNode* node) const;
  SectionNode* ParentOf(const SectionNode* node) const;
  // The item's index; an item the model does not hold gives an invalid index.
  QModelIndex IndexOf(SectionNode* node) const;
  static SectionNode* NodeOf(const QModelIndex& index);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Item {
    SectionNode* parent = nullptr;
    std::vector<SectionNode*> children;
    ItemText text;
    int row = 0;
    bool hasChildren = false;
    // Set once a view has counted the children: from then on appending one is announced.
    // Until then nothing outside knows of them, so a book fills without a signal per heading.
    mutable bool childrenCounted = false;
  };

  // The item of a node; the top level for none. Null when the model does not hold it.
  const Item* Find(const SectionNode* node) const;
  Item* Find(const SectionNode* node);
  const QString& Text(SectionNode* node, const Item& item) const;

  Item topLevel;
  std::unordered_map<const SectionNode*, Item> items;
  mutable QHash<const SectionNode*, QString> texts;
  QString headerText;
};
