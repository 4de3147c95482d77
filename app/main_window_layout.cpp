// The controls of the main dialog in template order, laid out in rows instead of dialog units.
#include <optional>
#include <vector>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeView>

#include "app/book_text_pane.h"
#include "app/book_text_view.h"
#include "app/command_table.h"
#include "app/dialog_controls.h"
#include "app/main_dialog_ids.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/program_strings.h"
#include "app/qt_window_services.h"
#include "app/slider_accessible.h"
#include "app/slider_texts.h"
#include "app/status_field.h"
#include "navigator/spoken_texts.h"

namespace {

// Tab order as the template gives it; names and icons are the commands'.
constexpr int kPlayButtons[] = {kPlayButton, kStopButton};
constexpr int kClipButtons[] = {kPreviousClipButton, kNextClipButton};
constexpr int kBookmarkButtons[] = {kPreviousBookmarkButton, kDefineBookmarkButton, kNextBookmarkButton};

QPushButton* AddIconButton(QWidget* parent, QBoxLayout* row, int id) {
  auto* button = new QPushButton(parent);
  const std::optional<CommandCall> call = FindCommand(id);
  const QString text = call ? MainWindow::tr(call->entry->buttonName) : QString();
  SetControlId(button, id);
  // The text is not drawn; it names the button for assistive technology and the tooltip.
  button->setAccessibleName(text);
  button->setToolTip(text);
  button->setIconSize(QSize(24, 24));
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

// The text may hold an "&" mnemonic, which does nothing useful until the caller gives the label a
// buddy to focus.
QLabel* AddLabel(QWidget* parent, QBoxLayout* row, int id, const char* text, Qt::Alignment alignment) {
  auto* label = new QLabel(MainWindow::tr(text), parent);
  SetControlId(label, id);
  label->setAlignment(alignment | Qt::AlignVCenter);
  row->addWidget(label);
  return label;
}

// A slider, its label and its default button, with what a listener hears of its position.
struct SliderSpec {
  int labelId;
  const char* label;
  int id;
  const char* name;
  int positionsPerUnit;
  const char* unit;  // of the value a screen reader gets
  QString (*positionText)(std::int32_t);
  int button;
};

constexpr SliderSpec kVolumeSliderSpec = {.labelId = kVolumeLabel,
                                          .label = QT_TRANSLATE_NOOP("MainWindow", "&Volumen:"),
                                          .id = kVolumeSlider,
                                          .name = QT_TRANSLATE_NOOP("MainWindow", "Volumen"),
                                          .positionsPerUnit = 100,
                                          .unit = "dB",
                                          .positionText = VolumeText,
                                          .button = kDefaultVolumeButton};
constexpr SliderSpec kSpeedSliderSpec = {.labelId = kSpeedLabel,
                                         .label = QT_TRANSLATE_NOOP("MainWindow", "V&elocidad:"),
                                         .id = kSpeedSlider,
                                         .name = QT_TRANSLATE_NOOP("MainWindow", "Velocidad"),
                                         .positionsPerUnit = 1,
                                         .unit = "%",
                                         .positionText = SpeedText,
                                         .button = kDefaultSpeedButton};

QSlider* AddSlider(QWidget* parent, QBoxLayout* row, const SliderSpec& entry) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  // First of all: a screen reader hears decibels, not hundredths.
  ExposeSliderInUnits(slider, entry.positionsPerUnit);
  SetControlId(slider, entry.id);
  slider->setAccessibleName(MainWindow::tr(entry.name));
  // The value a screen reader gets is a bare number, said after the name; the description adds
  // its unit alone, so that the value is not heard twice. The tooltip shows both.
  slider->setAccessibleDescription(QString::fromUtf8(entry.unit));
  const auto describe = [slider, positionText = entry.positionText](int position) {
    slider->setToolTip(positionText(position));
  };
  QObject::connect(slider, &QSlider::valueChanged, slider, describe);
  describe(slider->value());
  slider->setMinimumWidth(140);
  slider->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(slider, 1);
  return slider;
}

// The widest texts a field is to show whole, made as the reading makes them, in the
// interface's language: counters of four digits, a page label apart from its place in a long
// book (front matter numbered on its own), a reading of many hours. None for the title, which
// takes the rest of its line.
QStringList WidestTexts(int id) {
  const QString counter = QStringLiteral("8888");
  switch (id) {
    case kClipField:
      return {ProgramString(kClipStatusString, counter, counter)};
    case kBookmarkField:
      return {ProgramString(kBookmarkStatusString, counter, counter)};
    case kPageField:
      return {QString::fromUtf8(PageOfPages("xxviii", 28, 8888)),
              QString::fromUtf8(PageOfPages("8888", 8880, 8888))};
    case kTimeField:
      return {QString::fromUtf8(PartOfWhole("88:88:88", "88:88:88"))};
    default:
      return {};
  }
}

QLineEdit* AddField(QWidget* parent, int id, const char* name) {
  auto* field = new StatusField(WidestTexts(id), parent);
  SetControlId(field, id);
  field->setAccessibleName(MainWindow::tr(name));
  return field;
}

}  // namespace

void MainWindow::BuildWidgets() {
  setWindowTitle(QStringLiteral("Parlavoz"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  column->addLayout(top);

  tree = new QTreeView(central);
  SetControlId(tree, kTreeControl);
  tree->setAccessibleName(ProgramString(kTreeTitleString));
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setDragEnabled(false);
  // Items are one line of text each: the view need not measure every heading of a long book.
  tree->setUniformRowHeights(true);
  tree->setMinimumSize(240, 320);
  auto* panes = new QSplitter(Qt::Horizontal, central);
  panes->setChildrenCollapsible(false);
  panes->addWidget(tree);
  textPane = std::make_unique<BookTextPane>(this, TextHooks());
  connect(this, &MainWindow::CommandCarried, textPane->View(), &BookTextView::FollowTheReading);
  panes->addWidget(textPane->View());
  panes->setStretchFactor(0, 1);
  panes->setStretchFactor(1, 2);
  column->addWidget(panes, 1);

  std::vector<QWidget*> tabOrder{tree, textPane->View()};
  for (const int id : kPlayButtons) tabOrder.push_back(AddIconButton(central, top, id));
  top->addSpacing(10);
  for (const int id : kClipButtons) tabOrder.push_back(AddIconButton(central, top, id));
  top->addSpacing(10);
  for (const int id : kBookmarkButtons) tabOrder.push_back(AddIconButton(central, top, id));
  top->addSpacing(10);
  auto addSliderGroup = [&](const SliderSpec& entry) {
    QLabel* sliderLabel = AddLabel(central, top, entry.labelId, entry.label, Qt::AlignRight);
    QSlider* slider = AddSlider(central, top, entry);
    sliderLabel->setBuddy(slider);
    tabOrder.push_back(slider);
    tabOrder.push_back(AddIconButton(central, top, entry.button));
  };
  addSliderGroup(kVolumeSliderSpec);
  top->addSpacing(10);
  addSliderGroup(kSpeedSliderSpec);

  // The title on a line of its own, the four counters two by two under it: up to twice the
  // desktop's text size every field has room for its widest text in the width the buttons
  // and sliders give the window; beyond that the fields widen it.
  auto* fieldGrid = new QGridLayout;
  column->addLayout(fieldGrid);
  struct FieldSpec {
    int labelId;
    const char* label;
    int id;
    const char* name;
    int row;
    int column;
    int columnSpan;
  };
  const FieldSpec fields[] = {{kTitleLabel, QT_TRANSLATE_NOOP("MainWindow", "&Título:"), kTitleField,
                               QT_TRANSLATE_NOOP("MainWindow", "Título"), 0, 0, 3},
                              {kClipLabel, QT_TRANSLATE_NOOP("MainWindow", "&Párrafo:"), kClipField,
                               QT_TRANSLATE_NOOP("MainWindow", "Párrafo"), 1, 0, 1},
                              {kBookmarkLabel, QT_TRANSLATE_NOOP("MainWindow", "Ma&rcador:"), kBookmarkField,
                               QT_TRANSLATE_NOOP("MainWindow", "Marcador"), 1, 2, 1},
                              {kPageLabel, QT_TRANSLATE_NOOP("MainWindow", "Pá&gina:"), kPageField,
                               QT_TRANSLATE_NOOP("MainWindow", "Página"), 2, 0, 1},
                              {kTimeLabel, QT_TRANSLATE_NOOP("MainWindow", "T&iempo:"), kTimeField,
                               QT_TRANSLATE_NOOP("MainWindow", "Tiempo"), 2, 2, 1}};
  for (const FieldSpec& entry : fields) {
    auto* label = new QLabel(MainWindow::tr(entry.label), central);
    SetControlId(label, entry.labelId);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QLineEdit* field = AddField(central, entry.id, entry.name);
    label->setBuddy(field);
    fieldGrid->addWidget(label, entry.row, entry.column);
    fieldGrid->addWidget(field, entry.row, entry.column + 1, 1, entry.columnSpan);
    tabOrder.push_back(field);
    if (entry.id == kTitleField) titleField = field;
    if (entry.id == kClipField) clipField = field;
    if (entry.id == kBookmarkField) bookmarkField = field;
    if (entry.id == kPageField) pageField = field;
    if (entry.id == kTimeField) timeField = field;
  }
  fieldGrid->setColumnStretch(1, 1);
  fieldGrid->setColumnStretch(3, 1);
  for (std::size_t i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  for (QPushButton* button : central->findChildren<QPushButton*>()) {
    const int id = button->property("controlId").toInt();
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id, 0); });
  }
  setCentralWidget(central);
  // About the size of the dialog template at its 8-point font.
  resize(800, 520);
}

BookTextHooks MainWindow::TextHooks() {
  BookTextHooks hooks;
  hooks.announce = [this](const QString& text) { announcer->Announce(text); };
  hooks.beep = [this] {
    if (services) services->Beep();
  };
  hooks.playFrom = [this](const std::string& file, const std::vector<std::string>& ids) {
    if (controller) controller->Moves().PlayFromText(file, ids);
  };
  hooks.smilFiles = [this] {
    const BookVolume* volume = controller ? controller->Navigator().CurrentVolume() : nullptr;
    return volume != nullptr ? SmilFilesOf(*volume) : VolumeSmilFiles();
  };
  return hooks;
}

void MainWindow::BuildMenu() {
  AddProgramMenus(
      menuBar(), [this](int command) { OnCommand(command, 0); },
      [this](const CommandEntry& entry, std::size_t index) { return entry.checked(*this, index); },
      [this] {
        VoiceItems items;
        if (!controller) return items;
        for (const SpeechVoice& voice : controller->Voices().Choices()) items.names.push_back(voice.name);
        items.inUse = controller->Voices().ChoiceInUse();
        return items;
      });
}
