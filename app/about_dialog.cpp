/*
 * Builds the About box as a dialog on the stack, fills it from the program's version block and
 * runs it until it is closed. ShowModal creates the controls with numeric ids and placeholder
 * texts; OnInitDialog then writes the real texts by those ids, so the controls must be in place
 * first. The button and Esc both report to OnCommand as an id and a code, and OnCommand closes the
 * box for the button's id alone.
 */
#include "app/about_dialog.h"

#include <string_view>

#include <QtCore/QCoreApplication>

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "app/dialog_controls.h"
#include "app/program_icons.h"
#include "app/program_strings.h"
#include "app/version_info.h"

namespace {

constexpr int kIconControl = 1018;
constexpr int kNameControl = 1005;
constexpr int kCopyrightControl = 1006;
constexpr int kDescriptionControl = 1007;
constexpr int kCloseButton = 1021;

// The version block is the Spanish one (its translation is 040A04E4); its copyright line is
// shown in the interface's language, as the box's other texts are.
constexpr const char* kBlockCopyright =
    QT_TRANSLATE_NOOP("AboutDialog", "Copyright © 2026 los autores de Parlavoz");

// The string_view makes this a comparison of contents, not of addresses. A line that differs from
// kBlockCopyright by even one character is shown untranslated, so the constant must change
// together with the version block.
QString CopyrightLine(const char* blockLine) {
  if (std::string_view(blockLine) != kBlockCopyright) return QString::fromUtf8(blockLine);
  return QCoreApplication::translate("AboutDialog", kBlockCopyright);
}

// Esc must not close the box; the close box ends it the modal way.
class AboutBox : public QDialog {
 public:
  AboutBox(QWidget* parent, AboutDialog* aboutDialog) : QDialog(parent), about(aboutDialog) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      // Id 2 is not kCloseButton, so OnCommand does nothing with it. The return keeps the key from
      // QDialog, whose own handling of Esc rejects the dialog.
      about->OnCommand(2, 1);
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    about->Close();
  }
  // QDialog's version would hide the box and end exec(); empty, it leaves the closing to
  // AboutDialog::Close().
  void reject() override {}

 private:
  AboutDialog* about;
};

// Plain text keeps a "<" in a shown line from being read as markup. The label spans both columns;
// the close button sits in the second one.
QLabel* AddText(QWidget* box, QGridLayout* layout, int id, int row) {
  auto* label = new QLabel(QCoreApplication::translate("AboutDialog", "Texto"), box);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  SetControlId(label, id);
  layout->addWidget(label, row, 0, 1, 2);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(const ResourceModule* module, QWidget* ownerWindow)
    : DialogWindow(module, ownerWindow) {}

int AboutDialog::ShowModal() {
  AboutBox box(owner, this);
  box.setWindowTitle(QCoreApplication::translate("AboutDialog", "Acerca de Parlavoz"));
  auto* layout = new QGridLayout(&box);
  auto* icon = new QLabel(&box);
  SetControlId(icon, kIconControl);
  icon->setPixmap(LoadProgramIcon(instance, kProgramIcon).pixmap(40, 40));
  icon->setAccessibleName(QStringLiteral("Parlavoz"));
  layout->addWidget(icon, 0, 0, Qt::AlignLeft);
  AddText(&box, layout, kNameControl, 1);
  AddText(&box, layout, kCopyrightControl, 2);
  QLabel* description = AddText(&box, layout, kDescriptionControl, 3);
  description->setWordWrap(true);
  description->setMinimumWidth(360);
  auto* close = new QPushButton(QCoreApplication::translate("AboutDialog", "&Cerrar"), &box);
  SetControlId(close, kCloseButton);
  close->setDefault(true);
  close->setAutoDefault(true);
  layout->addWidget(close, 4, 1, Qt::AlignRight);
  QObject::connect(close, &QPushButton::clicked, &box, [this] { OnCommand(kCloseButton, 0); });
  // Runs before exec(), so the real texts are there when the box appears.
  OnInitDialog(&box);
  close->setFocus();
  return box.exec();
}

HRESULT AboutDialog::OnInitDialog(QWidget* dialog) {
  if (instance == nullptr) return E_FAIL;
  const HRESULT attached = AttachWindow(dialog);
  if (Failed(attached)) return attached;
  VersionInfo versionInfo;
  versionInfo.Load(instance);
  const char* internalName = "";
  versionInfo.GetInternalName(&internalName);
  std::string versionText;
  versionInfo.GetVersionText(&versionText);
  SetDialogItemText(dialog, kNameControl,
                    QString::fromUtf8(internalName) + u' ' + QString::fromStdString(versionText));
  const char* copyright = "";
  versionInfo.GetLegalCopyright(&copyright);
  SetDialogItemText(dialog, kCopyrightControl, CopyrightLine(copyright));
  SetDialogItemText(dialog, kDescriptionControl, ProgramString(kDescriptionString).left(499));
  versionInfo.Release();
  return S_OK;
}

void AboutDialog::OnCommand(int id, int code) {
  if ((code == 0 || code == 1) && id == kCloseButton) Close();
}
