// Base of the program's two dialog objects: holds the module, the window and the owner,
// closes the modal or the modeless way, ends the program from the modeless main window,
// and sets icons. UI thread only.
#pragma once

#include "playback/status.h"
#include "resources/resource_module.h"

class QWidget;

class DialogWindow {
 public:
  // A null owner marks the modeless main window; any other owner a modal dialog.
  DialogWindow(const ResourceModule* module, QWidget* ownerWindow);
  virtual ~DialogWindow() = default;
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HRESULT AttachWindow(QWidget* dialog);
  HRESULT SetClassIcon();
  HRESULT Close();
  HRESULT OnDestroy();
  HRESULT SetButtonIcon(int buttonId, int iconId);
  QWidget* Window() const { return dialogWindow; }
  const ResourceModule* Instance() const { return instance; }

 protected:
  const ResourceModule* instance;
  QWidget* dialogWindow = nullptr;
  QWidget* owner;
};
