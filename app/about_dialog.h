// The modal About box: the program's name and version, its copyright line and a short
// description. Lives only while the About command runs. UI thread only.
#pragma once

#include "app/dialog_window.h"

class AboutDialog : public DialogWindow {
 public:
  AboutDialog(const ResourceModule* module, QWidget* ownerWindow);

  // Returns when the box is closed, with the dialog's result (0).
  int ShowModal();
  HRESULT OnInitDialog(QWidget* dialog);
  void OnCommand(int id, int code);
};
