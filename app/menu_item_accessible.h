// Menu items that tell a screen reader more than their text. Qt's own menu items have no
// accessible description; an action given one here is exposed with it (the AT-SPI
// description, which Orca reads after the item's name). UI thread only.
#pragma once

class QAction;
class QString;

// The action must belong to the QMenu it is shown in (its parent). Call before the menu is shown.
void SetMenuItemDescription(QAction* action, const QString& description);
