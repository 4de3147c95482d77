/*
 * Carries the window handling that the dialogs share: attaching, icons and closing. AttachWindow
 * has to come first, because the icon setters and the modal close work on the window it stores.
 * Whether an owner was given decides how Close ends things.
 */
#include "app/dialog_window.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "app/dialog_controls.h"
#include "app/program_icons.h"

DialogWindow::DialogWindow(const ResourceModule* module, QWidget* ownerWindow)
    : instance(module), owner(ownerWindow) {}

HRESULT DialogWindow::AttachWindow(QWidget* dialog) {
  if (dialog == nullptr) return E_INVALIDARG;
  // Stored before the icon is tried, so a failed status still leaves the window attached.
  dialogWindow = dialog;
  return SetClassIcon();
}

HRESULT DialogWindow::SetClassIcon() {
  if (dialogWindow == nullptr) return E_FAIL;
  const QIcon icon = LoadProgramIcon(instance, kProgramIcon);
  if (icon.isNull()) return E_INVALIDARG;
  // The application icon stands for the icon of the class that all dialogs share.
  QApplication::setWindowIcon(icon);
  dialogWindow->setWindowIcon(icon);
  return S_OK;
}

HRESULT DialogWindow::Close() {
  // Without an owner the window is only hidden, and OnDestroy then ends the application's event
  // loop.
  if (owner == nullptr) {
    if (dialogWindow != nullptr) dialogWindow->hide();
    return OnDestroy();
  }
  auto* dialog = qobject_cast<QDialog*>(dialogWindow);
  if (dialog == nullptr) return E_FAIL;
  // Ends the dialog's exec, which returns this 0.
  dialog->done(0);
  return S_OK;
}

HRESULT DialogWindow::OnDestroy() {
  if (owner == nullptr) QCoreApplication::exit(0);
  return S_OK;
}

HRESULT DialogWindow::SetButtonIcon(int buttonId, int iconId) {
  if (buttonId == 0 || iconId == 0) return E_INVALIDARG;
  if (instance == nullptr || dialogWindow == nullptr) return E_FAIL;
  const QIcon icon = LoadProgramIcon(instance, iconId);
  if (icon.isNull()) return E_FAIL;
  auto* button = qobject_cast<QAbstractButton*>(DialogItem(dialogWindow, buttonId));
  if (button == nullptr) return E_FAIL;
  button->setIcon(icon);
  return S_OK;
}
