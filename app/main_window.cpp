#include "app/main_window.h"

#include <filesystem>

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeWidget>

#include "app/about_dialog.h"
#include "app/dialog_controls.h"
#include "app/qt_window_services.h"
#include "book/display_text.h"
#include "navigator/book_navigator.h"
#include "playback/beep_player.h"
#include "resources/string_table.h"

namespace {

constexpr int kTree = 1022;
constexpr int kPlayButton = 1004;
constexpr int kVolumeSlider = 1007;
constexpr int kSpeedSlider = 1011;
constexpr int kTitleField = 1027;
constexpr int kClipField = 1013;
constexpr int kBookmarkField = 1015;
constexpr int kPlayIcon = 102;
constexpr int kPauseIcon = 103;
constexpr int kClipString = 109;
constexpr int kWindowErrorString = 115;
constexpr int kBookmarkString = 119;
constexpr int kTitleString = 120;
constexpr int kOpenFailedString = 114;
constexpr int kTickMilliseconds = 250;
constexpr int kFieldCapacity = 499;
constexpr int kSpace = 32;  // VK_SPACE
constexpr QEvent::Type kPlayerStartEvent = static_cast<QEvent::Type>(kPlayerStartMessage);
constexpr QEvent::Type kGraphNotifyEvent = static_cast<QEvent::Type>(kGraphNotifyMessage);

struct ButtonSpec {
  int id;
  const char* text;
  int icon;
};

// Tab order and icons as the template gives them.
constexpr ButtonSpec kPlayButtons[] = {{1004, "Reproducir", 102}, {1001, "Detener", 104}};
constexpr ButtonSpec kClipButtons[] = {{1002, "Retroceder párrafo", 105}, {1003, "Avanzar párrafo", 106}};
constexpr ButtonSpec kBookmarkButtons[] = {
    {1005, "Marcador anterior", 108}, {1008, "Definir marcador", 122}, {1006, "Marcador siguiente", 107}};
constexpr ButtonSpec kVolumeButton = {1009, "Volumen predeterminado", 123};
constexpr ButtonSpec kSpeedButton = {1016, "Velocidad predeterminada", 124};
constexpr int kIconOrder[][2] = {{1004, 102}, {1001, 104}, {1002, 105}, {1003, 106}, {1005, 108},
                                 {1008, 122}, {1006, 107}, {1009, 123}, {1016, 124}};

struct MenuItem {
  const char* text;  // empty for a separator
  int command;
  QKeyCombination keys;
};

constexpr QKeyCombination kNoKeys{};

const MenuItem kFileMenu[] = {
    {"A&brir\tCtrl+A", 106, Qt::CTRL | Qt::Key_A}, {"", 0, kNoKeys}, {"&Salir\tAlt+F4", 104, kNoKeys}};
const MenuItem kPlayMenu[] = {
    {"&Reproducir / Pausa\tCtrl+P", 107, Qt::CTRL | Qt::Key_P},
    {"&Detener\tCtrl+S", 109, Qt::CTRL | Qt::Key_S},
    {"Párrafo siguie&nte\tP", 111, QKeyCombination(Qt::Key_P)},
    {"Párrafo an&terior\tMayúscula+P", 110, Qt::SHIFT | Qt::Key_P},
};
const MenuItem kVolumeMenu[] = {
    {"&Subir volumen\tF10", 114, QKeyCombination(Qt::Key_F10)},
    {"&Bajar volumen\tF9", 115, QKeyCombination(Qt::Key_F9)},
    {"Volumen &predeterminado\tCtrl+F9", 128, Qt::CTRL | Qt::Key_F9},
};
const MenuItem kSpeedMenu[] = {
    {"&Subir velocidad\tF12", 118, QKeyCombination(Qt::Key_F12)},
    {"&Bajar velocidad\tF11", 119, QKeyCombination(Qt::Key_F11)},
    {"Velocidad &predeterminada\tCtrl+F12", 129, Qt::CTRL | Qt::Key_F12},
};
const MenuItem kBookmarkMenu[] = {
    {"&Definir marcador\tCtrl+M", 120, Qt::CTRL | Qt::Key_M},
    {"Mar&cador siguiente\tM", 121, QKeyCombination(Qt::Key_M)},
    {"Marcad&or anterior\tMayúscula+M", 122, Qt::SHIFT | Qt::Key_M},
    {"&Eliminar marcador\tCtrl+Mayúscula+M", 124, Qt::CTRL | Qt::SHIFT | Qt::Key_M},
    {"E&liminar todos los marcadores\tCtrl+Alt+Mayúscula+M", 125, Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_M},
};
const MenuItem kHelpMenu[] = {{"&Acerca de Parlavoz", 102, kNoKeys}};

QString Text(int id) {
  const std::string_view text = StringTableText(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The keys of the accelerator table, which act whichever control has the focus.
bool IsAcceleratorKey(const QKeyEvent* key) {
  const QKeyCombination pressed = key->keyCombination();
  auto matches = [&pressed](const auto& items) {
    for (const MenuItem& item : items) {
      if (item.keys != kNoKeys && item.keys == pressed) return true;
    }
    return false;
  };
  return matches(kFileMenu) || matches(kPlayMenu) || matches(kVolumeMenu) || matches(kSpeedMenu) ||
         matches(kBookmarkMenu);
}

bool IsSliderMoveKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// A folder, or the NCC.HTML or DISCINFO.HTML in it, as an absolute folder path.
std::string StartBookFolder(const std::string& argument) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(argument, error);
  if (error) return {};
  if (!std::filesystem::is_directory(path, error)) path = path.parent_path();
  return path.string();
}

QPushButton* AddIconButton(QWidget* parent, QBoxLayout* row, const ButtonSpec& spec) {
  auto* button = new QPushButton(parent);
  const QString text = QString::fromUtf8(spec.text);
  SetControlId(button, spec.id);
  // The text is not drawn; it names the button for assistive technology and the tooltip.
  button->setAccessibleName(text);
  button->setToolTip(text);
  button->setIconSize(QSize(24, 24));
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

QLabel* AddLabel(QWidget* parent, QBoxLayout* row, int id, const char* text, Qt::Alignment alignment) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  SetControlId(label, id);
  label->setAlignment(alignment | Qt::AlignVCenter);
  row->addWidget(label);
  return label;
}

QSlider* AddSlider(QWidget* parent, QBoxLayout* row, int id, const char* name) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  SetControlId(slider, id);
  slider->setAccessibleName(QString::fromUtf8(name));
  slider->setMinimumWidth(140);
  slider->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(slider, 1);
  return slider;
}

QLineEdit* AddField(QWidget* parent, QBoxLayout* row, int id, const char* name, int stretch) {
  auto* field = new QLineEdit(parent);
  SetControlId(field, id);
  field->setReadOnly(true);
  field->setAccessibleName(QString::fromUtf8(name));
  row->addWidget(field, stretch);
  return field;
}

}  // namespace

MainWindow::MainWindow(const ResourceModule* module, ShellOptions shellOptions)
    : DialogWindow(module, nullptr), options(std::move(shellOptions)) {
  versionInfo.Load(instance);
}

MainWindow::~MainWindow() {
  StopPlayback();
  navigator.reset();
  // The tree is destroyed after this body; it must not reach a handler any more.
  services.reset();
  versionInfo.Release();
  QCoreApplication::instance()->removeEventFilter(this);
}

HRESULT MainWindow::Create() {
  BuildWidgets();
  BuildMenu();
  if (Failed(AttachWindow(this)) && dialogWindow == nullptr) {
    const char* caption = "";
    versionInfo.GetInternalName(&caption);
    QMessageBox::information(nullptr, QString::fromUtf8(caption), Text(kWindowErrorString));
    return E_FAIL;
  }
  beepPlayer = std::make_unique<BeepPlayer>();
  services = std::make_unique<QtWindowServices>(this, tree, beepPlayer.get(),
                                                [this](SectionNode* node) { OnSectionSelected(node); });
  if (options.mediaRoots) services->SetMediaRootSource(options.mediaRoots);
  if (!navigator) navigator = std::make_unique<BookNavigator>(services.get(), this);
  volumeSlider.Attach(this, kVolumeSlider, -4000, 0, 100, 200, navigator->DefaultVolume());
  speedSlider.Attach(this, kSpeedSlider, 70, 150, 1, 5, navigator->DefaultRatePercent());
  for (const auto& [button, icon] : kIconOrder) SetButtonIcon(button, icon);
  QCoreApplication::instance()->installEventFilter(this);
  show();
  tree->setFocus();
  QCoreApplication::postEvent(this, new QEvent(kPlayerStartEvent));
  return S_OK;
}

int MainWindow::Run() {
  if (Failed(Create())) return 0;
  return QApplication::exec();
}

void MainWindow::BuildWidgets() {
  setWindowTitle(QStringLiteral("Parlavoz"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  column->addLayout(top);

  tree = new QTreeWidget(central);
  SetControlId(tree, kTree);
  tree->setAccessibleName(Text(108));
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setDragEnabled(false);
  tree->setMinimumSize(480, 320);
  column->addWidget(tree, 1);

  std::vector<QWidget*> tabOrder{tree};
  for (const ButtonSpec& spec : kPlayButtons) tabOrder.push_back(AddIconButton(central, top, spec));
  top->addSpacing(10);
  for (const ButtonSpec& spec : kClipButtons) tabOrder.push_back(AddIconButton(central, top, spec));
  top->addSpacing(10);
  for (const ButtonSpec& spec : kBookmarkButtons) tabOrder.push_back(AddIconButton(central, top, spec));
  top->addSpacing(10);
  QLabel* volumeLabel = AddLabel(central, top, 1019, "&Volumen:", Qt::AlignRight);
  QSlider* volume = AddSlider(central, top, kVolumeSlider, "Volumen");
  volumeLabel->setBuddy(volume);
  tabOrder.push_back(volume);
  tabOrder.push_back(AddIconButton(central, top, kVolumeButton));
  top->addSpacing(10);
  QLabel* speedLabel = AddLabel(central, top, 1010, "V&elocidad:", Qt::AlignRight);
  QSlider* speed = AddSlider(central, top, kSpeedSlider, "Velocidad");
  speedLabel->setBuddy(speed);
  tabOrder.push_back(speed);
  tabOrder.push_back(AddIconButton(central, top, kSpeedButton));

  auto* bottom = new QHBoxLayout;
  column->addLayout(bottom);
  struct FieldSpec {
    int labelId;
    const char* label;
    int id;
    const char* name;
    int stretch;
  };
  const FieldSpec fields[] = {{1026, "&Título:", kTitleField, "Título", 6},
                              {1012, "&Párrafo:", kClipField, "Párrafo", 1},
                              {1014, "Ma&rcador:", kBookmarkField, "Marcador", 1}};
  for (const FieldSpec& spec : fields) {
    QLabel* label = AddLabel(central, bottom, spec.labelId, spec.label, Qt::AlignLeft);
    QLineEdit* field = AddField(central, bottom, spec.id, spec.name, spec.stretch);
    label->setBuddy(field);
    tabOrder.push_back(field);
  }
  for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  for (QPushButton* button : central->findChildren<QPushButton*>()) {
    const int id = button->property("controlId").toInt();
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id, 0); });
    button->installEventFilter(this);
  }
  for (QSlider* slider : {volume, speed}) slider->installEventFilter(this);
  tree->installEventFilter(this);
  setCentralWidget(central);
}

void MainWindow::BuildMenu() {
  auto addItems = [this](QMenu* menu, const auto& items) {
    for (const MenuItem& item : items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(item.text));
      if (item.keys != kNoKeys) action->setShortcut(QKeySequence(item.keys));
      const int command = item.command;
      connect(action, &QAction::triggered, this, [this, command] { OnCommand(command, 0); });
    }
  };
  addItems(menuBar()->addMenu(QStringLiteral("&Archivo")), kFileMenu);
  QMenu* play = menuBar()->addMenu(QStringLiteral("Repr&oducir"));
  addItems(play, kPlayMenu);
  play->addSeparator();
  addItems(play->addMenu(QStringLiteral("Volu&men")), kVolumeMenu);
  addItems(play->addMenu(QStringLiteral("Ve&locidad")), kSpeedMenu);
  addItems(menuBar()->addMenu(QStringLiteral("&Marcadores")), kBookmarkMenu);
  addItems(menuBar()->addMenu(QStringLiteral("Ay&uda")), kHelpMenu);
}

// Playback controller.

HRESULT MainWindow::TogglePlay() {
  if (!navigator) return E_FAIL;
  if (playing == 0) {
    ApplySliders();
    if (Failed(navigator->StartPlayback())) return E_FAIL;
    SetButtonIcon(kPlayButton, kPauseIcon);
    StartTickTimer();
    playing = 1;
    return S_OK;
  }
  if (Failed(navigator->Pause())) return E_FAIL;
  SetButtonIcon(kPlayButton, kPlayIcon);
  StopTickTimer();
  playing = 0;
  return S_OK;
}

HRESULT MainWindow::StopPlayback() {
  if (navigator) {
    navigator->Stop();
    // The next Play starts the section from its beginning; the clip field says so.
    if (navigator->ClipCount() > 0) navigator->SelectClip(1);
  }
  SetButtonIcon(kPlayButton, kPlayIcon);
  StopTickTimer();
  playing = 0;
  if (navigator) RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::ApplySliders() {
  if (!navigator) return S_OK;
  navigator->SetVolume(volumeSlider.GetPos());
  navigator->SetSpeed(speedSlider.GetPos());
  return S_OK;
}

HRESULT MainWindow::StartTickTimer() {
  tickTimer.start(kTickMilliseconds, this);
  return tickTimer.isActive() ? S_OK : E_FAIL;
}

HRESULT MainWindow::StopTickTimer() {
  tickTimer.stop();
  return S_OK;
}

HRESULT MainWindow::OnTimer() {
  if (!navigator) return S_OK;
  switch (navigator->GetEndState()) {
    case EndOfClip:
      OnNextClip();
      break;
    case EndOfSection:
      if (Failed(navigator->AdvanceToNextSection())) {
        // The book has been heard to its end: a later resume starts at its last clip.
        navigator->SavePosition();
        StopPlayback();
      }
      break;
    case EndNone:
      break;
  }
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::OnSectionSelected(SectionNode* node) {
  if (node == nullptr || !navigator) return E_FAIL;
  if (Failed(navigator->SelectSection(node))) return E_FAIL;
  RefreshStatus();
  if (playing == 1) {
    ApplySliders();
    if (Failed(navigator->StartPlayback())) return E_FAIL;
  }
  return S_OK;
}

HRESULT MainWindow::OpenStartBook() {
  const std::string folder = StartBookFolder(options.startBook);
  if (!folder.empty() && Succeeded(navigator->OpenBookFolder(folder.c_str()))) return S_OK;
  services->ShowMessage(std::string(StringTableText(kOpenFailedString)), MessageKind::Error);
  return E_FAIL;
}

HRESULT MainWindow::OnPlayerStart() {
  if (!navigator) return E_FAIL;
  if (!options.startBook.empty()) {
    if (Failed(OpenStartBook())) return E_FAIL;
  } else if (Failed(navigator->OpenBookFromDrives()) && Failed(navigator->OpenLastBook())) {
    return E_FAIL;
  }
  ShowBookTitle();
  return TogglePlay();
}

HRESULT MainWindow::OnOpen() {
  if (!navigator) return E_FAIL;
  StopPlayback();
  if (Failed(navigator->OpenBookFromDialog())) return E_FAIL;
  if (Failed(ShowBookTitle())) return E_FAIL;
  return TogglePlay();
}

HRESULT MainWindow::OnPreviousClip() {
  if (!navigator) return E_FAIL;
  navigator->StepClipBack(1);
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::OnNextClip() {
  if (!navigator) return E_FAIL;
  navigator->StepClipForward(1);
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::RunBookmarkCommand(HRESULT (BookNavigator::*operation)()) {
  if (!navigator) return E_FAIL;
  if (Failed((navigator.get()->*operation)())) return E_FAIL;
  RefreshStatus();
  return S_OK;
}

HRESULT MainWindow::OnDefineBookmark() {
  return RunBookmarkCommand(&BookNavigator::DefineBookmark);
}

HRESULT MainWindow::OnDeleteBookmark() {
  return RunBookmarkCommand(&BookNavigator::DeleteBookmark);
}

HRESULT MainWindow::OnDeleteAllBookmarks() {
  return RunBookmarkCommand(&BookNavigator::DeleteAllBookmarks);
}

HRESULT MainWindow::OnNextBookmark() {
  return RunBookmarkCommand(&BookNavigator::NextBookmark);
}

HRESULT MainWindow::OnPreviousBookmark() {
  return RunBookmarkCommand(&BookNavigator::PreviousBookmark);
}

HRESULT MainWindow::ShowBookTitle() {
  if (!navigator || navigator->CurrentVolume() == nullptr) return E_FAIL;
  // Title and creator are book bytes, shown through the same decoding as the tree.
  const std::string& charset = navigator->CurrentVolume()->charset;
  const std::string title = DisplayTitle(navigator->BookTitle(), charset);
  const std::string creator = DisplayTitle(navigator->BookCreator(), charset);
  const QByteArray format = Text(kTitleString).toUtf8();
  SetDialogItemText(
      this, kTitleField,
      QString::asprintf(format.constData(), title.c_str(), creator.c_str()).left(kFieldCapacity));
  // An engine that cannot report its values keeps the sliders where they are.
  const std::int32_t volume = navigator->GetAudioVolume();
  if (volume >= -10000 && volume <= 0) volumeSlider.SetPos(volume);
  const std::int32_t rate = navigator->GetRatePercent();
  if (rate > 0 && rate <= 1000) speedSlider.SetPos(rate);
  return S_OK;
}

HRESULT MainWindow::RefreshStatus() {
  if (!navigator) return S_OK;
  const QByteArray bookmarkFormat = Text(kBookmarkString).toUtf8();
  SetDialogItemText(
      this, kBookmarkField,
      QString::asprintf(bookmarkFormat.constData(), static_cast<unsigned>(navigator->CurrentBookmark()),
                        static_cast<unsigned>(navigator->BookmarkCount())));
  const QByteArray clipFormat = Text(kClipString).toUtf8();
  SetDialogItemText(this, kClipField,
                    QString::asprintf(clipFormat.constData(), static_cast<int>(navigator->CurrentClipIndex()),
                                      static_cast<int>(navigator->ClipCount())));
  return S_OK;
}

// Message routing.

void MainWindow::OnCommand(int id, int code) {
  if (code != 0 && code != 1) return;
  switch (id) {
    case 1:
      OnReselect();
      break;
    case 102:
      OnAbout();
      break;
    case 104:
      Close();
      break;
    case 106:
      OnOpen();
      break;
    case 107:
    case 1004:
      TogglePlay();
      break;
    case 109:
    case 1001:
      StopPlayback();
      break;
    case 110:
    case 1002:
      OnPreviousClip();
      break;
    case 111:
    case 1003:
      OnNextClip();
      break;
    case 114:
      OnVolumeUp();
      break;
    case 115:
      OnVolumeDown();
      break;
    case 128:
    case 1009:
      OnVolumeDefault();
      break;
    case 118:
      OnSpeedUp();
      break;
    case 119:
      OnSpeedDown();
      break;
    case 129:
    case 1016:
      OnSpeedDefault();
      break;
    case 120:
    case 1008:
      OnDefineBookmark();
      break;
    case 121:
    case 1006:
      OnNextBookmark();
      break;
    case 122:
    case 1005:
      OnPreviousBookmark();
      break;
    case 124:
      OnDeleteBookmark();
      break;
    case 125:
      OnDeleteAllBookmarks();
      break;
    default:
      break;
  }
}

HRESULT MainWindow::OnSliderEndTrack(int code, QWidget* control) {
  if (!navigator || code != kEndTrack || control == nullptr) return S_OK;
  if (control == volumeSlider.ControlWindow()) {
    navigator->SetVolume(volumeSlider.GetPos());
  } else if (control == speedSlider.ControlWindow()) {
    navigator->SetSpeed(speedSlider.GetPos());
  }
  return S_OK;
}

HRESULT MainWindow::MoveSliderAndApply(SliderControl& slider, std::int32_t position) {
  if (dialogWindow == nullptr) return E_FAIL;
  slider.SetPos(position);
  return OnSliderEndTrack(kEndTrack, slider.ControlWindow());
}

HRESULT MainWindow::OnVolumeUp() {
  return MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() + 200);
}

HRESULT MainWindow::OnVolumeDown() {
  return MoveSliderAndApply(volumeSlider, volumeSlider.GetPos() - 200);
}

HRESULT MainWindow::OnVolumeDefault() {
  return MoveSliderAndApply(volumeSlider, navigator ? navigator->DefaultVolume() : 0);
}

HRESULT MainWindow::OnSpeedUp() {
  return MoveSliderAndApply(speedSlider, speedSlider.GetPos() + 5);
}

HRESULT MainWindow::OnSpeedDown() {
  return MoveSliderAndApply(speedSlider, speedSlider.GetPos() - 5);
}

HRESULT MainWindow::OnSpeedDefault() {
  return MoveSliderAndApply(speedSlider, navigator ? navigator->DefaultRatePercent() : 100);
}

HRESULT MainWindow::OnTreeKeyDown(int virtualKey) {
  if (virtualKey == kSpace) return TogglePlay();
  return S_OK;
}

HRESULT MainWindow::OnReselect() {
  if (!navigator || QApplication::focusWidget() != tree) return S_OK;
  services->SelectTreeItem(services->TreeCaret());
  return RefreshStatus();
}

HRESULT MainWindow::OnAbout() {
  AboutDialog about(instance, this);
  about.ShowModal();
  return S_OK;
}

void MainWindow::PostGraphNotify() {
  QCoreApplication::postEvent(this, new QEvent(kGraphNotifyEvent));
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == kPlayerStartEvent) {
    OnPlayerStart();
    return true;
  }
  if (event->type() == kGraphNotifyEvent) {
    if (navigator) {
      navigator->HandleGraphEvents(0, 0);
      // Playback runs on at once instead of at the next tick.
      if (playing == 1 && navigator->GetEndState() != EndNone) OnTimer();
    }
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == tickTimer.timerId()) {
    OnTimer();
    return;
  }
  QMainWindow::timerEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  Close();
}

void MainWindow::DeferEndTrack(QWidget* slider) {
  QMetaObject::invokeMethod(
      this, [this, slider] { OnSliderEndTrack(kEndTrack, slider); }, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride) {
    // Table 111 wins over what the focused control would do with the key (type-ahead,
    // select-all and the like).
    auto* key = static_cast<QKeyEvent*>(event);
    if (widget != nullptr && widget->window() == this && IsAcceleratorKey(key)) {
      key->ignore();
      return true;
    }
    return false;
  }
  if (watched == tree && type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      OnTreeKeyDown(kSpace);
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      OnCommand(1, 0);
      return true;
    }
    return false;
  }
  if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr && type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      button->click();
      return true;
    }
    return false;
  }
  if (qobject_cast<QSlider*>(watched) != nullptr) {
    if (type == QEvent::MouseButtonRelease || type == QEvent::Wheel) {
      DeferEndTrack(widget);
    } else if (type == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat() && IsSliderMoveKey(key->key())) DeferEndTrack(widget);
    }
  }
  return false;
}
