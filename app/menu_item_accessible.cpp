/*
 * Gives a QMenu's actions a description for screen readers. SetMenuItemDescription stores the text
 * as a dynamic property on the action and, on its first call, installs a factory with Qt. When Qt
 * asks for the accessible interface of an action that has the property, the factory answers with a
 * DescribedMenuItem, which reads its answers from the live action and menu. Actions without the
 * property are left to Qt's own handling.
 */
#include "app/menu_item_accessible.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include "app/mnemonic_text.h"

namespace {

constexpr char kDescriptionProperty[] = "accessibleMenuItemDescription";

// A plain menu item, as Qt exposes one, with a description.
class DescribedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  DescribedMenuItem(QAction* item, QMenu* owner) : action(item), menu(owner) {}

  bool isValid() const override { return action && menu; }
  QObject* object() const override { return action; }
  QWindow* window() const override {
    // A menu may have no native window of its own yet, so the nearest ancestor that has one
    // answers.
    for (const QWidget* widget = menu; widget != nullptr; widget = widget->parentWidget()) {
      if (widget->windowHandle() != nullptr) return widget->windowHandle();
    }
    return nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QRect rect() const override {
    if (!isValid()) return {};
    // actionGeometry is relative to the menu: an item at (4, 30) in a menu whose corner is at
    // (100, 200) on the screen gives (104, 230).
    return menu->actionGeometry(action).translated(menu->mapToGlobal(QPoint(0, 0)));
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name:
        return WithoutMnemonic(action->text());
      case QAccessible::Description:
        return action->property(kDescriptionProperty).toString();
      case QAccessible::Accelerator:
        return QKeySequence::mnemonic(action->text()).toString();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    if (!menu->isVisible() || !action->isVisible()) s.invisible = true;
    if (menu->activeAction() == action) s.focused = true;
    if (menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, menu)) s.hotTracked = true;
    if (!action->isEnabled()) s.disabled = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The pointer must be cast to the second base class before it becomes a void*, as that base
    // lies at another address within the object.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (isValid() && action->isEnabled() && name == pressAction()) action->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Both pointers turn null when Qt destroys their object; isValid is then false, and the methods
  // that check it answer emptily.
  QPointer<QAction> action;
  QPointer<QMenu> menu;
};

QAccessibleInterface* DescribedMenuItemFactory(const QString&, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  // A property that was never set reads as an invalid QVariant; returning null lets Qt go on to
  // its other factories.
  if (action == nullptr || !action->property(kDescriptionProperty).isValid()) return nullptr;
  auto* menu = qobject_cast<QMenu*>(action->parent());
  return menu != nullptr ? new DescribedMenuItem(action, menu) : nullptr;
}

}  // namespace

void SetMenuItemDescription(QAction* action, const QString& description) {
  // The static local runs the lambda once, however many items are given a description.
  static const bool installed = [] {
    QAccessible::installFactory(DescribedMenuItemFactory);
    return true;
  }();
  static_cast<void>(installed);
  action->setProperty(kDescriptionProperty, description);
}
