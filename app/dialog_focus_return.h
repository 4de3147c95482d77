// Hands the activation and the keyboard focus back to the window under a dialog when the
// dialog closes, accepted or cancelled, whatever Qt's dialog or the desktop did with them: a
// file dialog accepted while its completion list shows leaves no window of the program active,
// and a screen reader then hears no key at all. Watches every dialog of the application from
// one place, so no dialog needs to do anything for it. UI thread only.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

class DialogFocusReturn : public QObject {
 public:
  // The main window belongs to the caller and outlives this object; it takes back what a
  // dialog without a parent window of its own had.
  explicit DialogFocusReturn(QWidget* mainWindow);
  ~DialogFocusReturn() override;
  DialogFocusReturn(const DialogFocusReturn&) = delete;
  DialogFocusReturn& operator=(const DialogFocusReturn&) = delete;

  // While held (a book opening behind a progress bar, its tree still the last book's), the
  // window is handed back only once the hold ends, so that no stale heading is spoken.
  void SetHeld(bool hold);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Once the dialog's own closing has run and no popup is open: activates the window under
  // it again, unless another dialog has opened over it meanwhile, and gives the focus back to
  // the control that last had it there.
  void HandBack();
  void HandBackLater();

  QWidget* window;
  // The window under the dialog that closed last, until it has been handed back.
  QPointer<QWidget> waiting;
  bool held = false;
};
