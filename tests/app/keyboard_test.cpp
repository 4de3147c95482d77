// The keyboard as a screen-reader user relies on it: table 111 wherever the focus is,
// the tree's Space and Enter, menu letters, and sliders applied at the end of a movement.
#include <functional>
#include <memory>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QTreeView>

#include "app/dialog_controls.h"
#include "navigator/book_navigator.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"

namespace {

// Control ids of fields read as text. The clip field counts within the selected heading, not the
// whole book: "2 de 4" is the second of four clips.
constexpr int kClipField = 1013;
constexpr int kBookmarkField = 1015;
constexpr int kPageField = 1029;
constexpr int kTimeField = 1031;

// Headings that begin with P and M, where the tree's type-ahead would jump.
const std::vector<ShellHeading> kHeadings{{1, "Cap&iacute;tulo 1", 4}, {1, "Mapas", 2}, {1, "Pausas", 2}};

// Each test starts paused on the first clip of "Capítulo 1", so a clip or time that changes was
// changed by a key and not by the reading going on.
class KeyboardTest : public ShellTest {
 protected:
  void SetUp() override {
    StartWithBook(book.Folder());
    // The book is already playing once opened, so one toggle pauses it; the assertion below would
    // catch a start that was not playing.
    window->Controller().Playback().TogglePlay();
    ASSERT_FALSE(window->Controller().Playback().IsPlaying());
    ASSERT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
  }
  QWidget* Control(int id) const { return DialogItem(window.get(), id); }
  // Gives one control the focus and sends it a whole key stroke, press and release. The release
  // matters to the sliders, which apply their value only then.
  void Press(int id, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // A closed modal box gives the activation back to the main window, as a window manager does.
    QApplication::setActiveWindow(window.get());
    QWidget* control = Control(id);
    Focus(control);
    QTest::keyClick(control, static_cast<Qt::Key>(key), modifiers);
    // Runs what the key has queued, so that the caller can read the result straight away.
    QCoreApplication::processEvents();
  }

  // Once the next input dialog is open, answer does with it what a listener would.
  static void AnswerNextInputDialog(std::function<void(QInputDialog*)> answer) {
    // Call it before the key that opens the dialog: a modal dialog holds that key press until it
    // is closed.
    AnswerNextDialog<QInputDialog>(std::move(answer));
  }

  // Looks for the active modal widget every 5 ms until it is a Dialog, then calls answer once. The
  // answer has to close the dialog, or the key press that opened it does not return.
  template <typename Dialog>
  static void AnswerNextDialog(std::function<void(Dialog*)> answer) {
    // The function holds a shared pointer to itself so that it can set the next timer after this
    // call has returned. That is a cycle, and clearing the pointer's content after the answer
    // breaks it. The timers run copies, so the clearing does not destroy the function in progress.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, answer = std::move(answer)] {
      // The cast gives null both when no modal widget is active and when it is of another type;
      // either way the search goes on.
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        QTimer::singleShot(5, *poll);
        return;
      }
      answer(dialog);
      *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
  }

  // 4 + 2 + 2 clips of one second make the 8 seconds that the time field shows. The headings begin
  // at seconds 0, 4 and 6.
  ShellBook book{"Mi libro", kHeadings, 1.0};
};

// P goes to clip 2 and Shift+P back to clip 1, so every control in the list starts from the same
// place.
TEST_F(KeyboardTest, ClipKeysActWhicheverControlHasTheFocus) {
  const int focusTargets[] = {1022, 1001, 1007, 1011, 1027, 1013};
  for (int id : focusTargets) {
    SCOPED_TRACE(id);
    Press(id, Qt::Key_P);
    EXPECT_EQ(Field(kClipField), QStringLiteral("2 de 4"));
    Press(id, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
    EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
  }
}

// Ctrl+M marks clip 1, two P reach clip 3 and M returns to the mark. One more P and Shift+M come
// back to it from clip 2. The title stays "Capítulo 1" throughout, where a type-ahead would have
// jumped to "Mapas" or "Pausas".
TEST_F(KeyboardTest, BookmarkKeysWinOverTheTreesTypeAhead) {
  // Set before Ctrl+M, because the box that follows the marking would otherwise wait for an
  // answer.
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  Press(1022, Qt::Key_M, Qt::ControlModifier);
  ASSERT_EQ(messageBoxes.size(), 1u);
  Press(1022, Qt::Key_P);
  Press(1022, Qt::Key_P);
  EXPECT_EQ(Field(kClipField), QStringLiteral("3 de 4"));
  Press(1022, Qt::Key_M);
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
  Press(1022, Qt::Key_P);
  Press(1022, Qt::Key_M, Qt::ShiftModifier);
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
  EXPECT_EQ(Field(kBookmarkField), QStringLiteral("1 de 1"));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
  // Other letters still search the tree.
  Press(1022, Qt::Key_C);
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
}

TEST_F(KeyboardTest, FunctionKeysMoveTheSlidersAndF10OpensNoMenu) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int volume;
    int speed;
  };
  // Each row goes on from the one before, so the order counts. F9 and F10 move the volume by 200,
  // F11 and F12 the speed by 5, and with Ctrl F9 returns to 0 and F12 to 100. The last F10 finds
  // the volume at its top and leaves it at 0.
  const Case cases[] = {
      {Qt::Key_F9, Qt::NoModifier, -200, 100},  {Qt::Key_F9, Qt::NoModifier, -400, 100},
      {Qt::Key_F10, Qt::NoModifier, -200, 100}, {Qt::Key_F9, Qt::ControlModifier, 0, 100},
      {Qt::Key_F11, Qt::NoModifier, 0, 95},     {Qt::Key_F12, Qt::NoModifier, 0, 100},
      {Qt::Key_F12, Qt::NoModifier, 0, 105},    {Qt::Key_F12, Qt::ControlModifier, 0, 100},
      {Qt::Key_F10, Qt::NoModifier, 0, 100},
  };
  for (const Case& c : cases) {
    Press(1022, c.key, c.modifiers);
    EXPECT_EQ(window->VolumeSlider().GetPos(), c.volume) << c.key;
    EXPECT_EQ(window->SpeedSlider().GetPos(), c.speed) << c.key;
    // The slider and the player are both read: a slider that moved without being applied would
    // pass the checks above.
    EXPECT_EQ(window->Controller().Navigator().Player().GetAudioVolume(), c.volume) << c.key;
    EXPECT_EQ(window->Controller().Navigator().Player().GetRatePercent(), c.speed) << c.key;
  }
  // F10 is the customary key for the menu bar, so neither a highlighted title nor an open menu may
  // be left behind.
  EXPECT_EQ(window->menuBar()->activeAction(), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), Control(1022));
}

TEST_F(KeyboardTest, PlayAndStopKeys) {
  Press(1027, Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  Press(1027, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
}

TEST_F(KeyboardTest, AltWithAMenusLetterOpensThatMenu) {
  const std::pair<int, const char*> menus[] = {{Qt::Key_A, "&Archivo"},
                                               {Qt::Key_O, "Repr&oducir"},
                                               {Qt::Key_M, "&Marcadores"},
                                               {Qt::Key_N, "&Navegar"},
                                               {Qt::Key_U, "Ay&uda"}};
  for (const auto& [key, title] : menus) {
    Press(1022, key, Qt::AltModifier);
    // The menu may open some time after the key, so the test waits up to two seconds for it.
    ASSERT_TRUE(
        WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 2000))
        << title;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(menu->title(), QString::fromUtf8(title));
    // Closed before the next turn, since an open popup would take the following keys.
    menu->close();
    QCoreApplication::processEvents();
  }
  // M with Alt must not also act as the plain bookmark key, nor any other letter here move the
  // clip.
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
}

TEST_F(KeyboardTest, TabFollowsTheTemplateOrderAndLabelLettersReachTheirControls) {
  // The tree, 1022, stands at both ends: 18 entries are 17 presses of Tab, the last of which wraps
  // round to the start.
  const std::vector<int> order{1022, 1004, 1001, 1002, 1003, 1005, 1008, 1006, 1007,
                               1009, 1011, 1016, 1027, 1013, 1015, 1029, 1031, 1022};
  Focus(Control(order.front()));
  std::vector<int> visited{order.front()};
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Sent to whichever widget has the focus now, so the walk follows the real order and a wrong
    // stop shows up in the comparison of the lists.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A widget without the property reads as 0, which no entry of the order has.
    visited.push_back(QApplication::focusWidget()->property("controlId").toInt());
  }
  EXPECT_EQ(visited, order);

  const std::pair<int, int> labels[] = {{Qt::Key_V, 1007}, {Qt::Key_E, 1011}, {Qt::Key_T, 1027},
                                        {Qt::Key_P, 1013}, {Qt::Key_R, 1015}, {Qt::Key_G, 1029},
                                        {Qt::Key_I, 1031}};
  // Every letter is pressed from the tree again, so a label that does nothing leaves the focus on
  // 1022 and fails.
  for (const auto& [letter, target] : labels) {
    Press(1022, letter, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control(target)) << target;
  }
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
}

TEST_F(KeyboardTest, SpaceInTheTreeTogglesPlaySpaceOrEnterOnAButtonPressesIt) {
  Press(1022, Qt::Key_Space);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  Press(1022, Qt::Key_Space);
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  // 1004 starts the reading and 1001 ends it, so the state alternates from line to line and each
  // check depends on the one before.
  Press(1004, Qt::Key_Space);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  Press(1001, Qt::Key_Space);
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  Press(1003, Qt::Key_Return);
  EXPECT_EQ(Field(kClipField), QStringLiteral("2 de 4"));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
}

TEST_F(KeyboardTest, EnterInTheTreeOnlyRewritesTheFieldsEscDoesNothing) {
  // A marker text: if Enter rewrites the fields it gives way to "1 de 4", and if nothing is
  // rewritten it stays, as the second half of the test expects.
  SetDialogItemText(window.get(), kClipField, QStringLiteral("borrado"));
  Press(1022, Qt::Key_Return);
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  // Enter elsewhere than in the tree does not re-select.
  SetDialogItemText(window.get(), kClipField, QStringLiteral("borrado"));
  Press(1027, Qt::Key_Return);
  EXPECT_EQ(Field(kClipField), QStringLiteral("borrado"));
  for (int id : {1022, 1007, 1027}) Press(id, Qt::Key_Escape);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
}

// The Navegar menu's keys with the focus in the tree: plain AvPág stays the tree's, the time
// keys and Ctrl+T move along the book's time, and the dialogs ask in Spanish.
TEST_F(KeyboardTest, NavigationKeysAndTheirDialogs) {
  // The total may come after the window is up, so the test waits for the " de " that precedes it.
  ASSERT_TRUE(WaitUntil([this] { return Field(kTimeField).contains(QStringLiteral(" de ")); }, 5000));
  EXPECT_EQ(Field(kTimeField), QStringLiteral("0:00:00 de 0:00:08"));
  EXPECT_EQ(Field(kPageField), QStringLiteral("\u2014"));
  Press(1022, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));

  QString label;
  // The label is copied while the dialog is open and compared once Ctrl+T has returned.
  AnswerNextInputDialog([&label](QInputDialog* dialog) {
    label = dialog->labelText();
    // Read as minutes and seconds. Second 5 is past the four clips of "Capítulo 1" and one second
    // into "Mapas", hence its clip 2 of 2.
    dialog->setTextValue(QStringLiteral("0:05"));
    dialog->accept();
  });
  Press(1022, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(label, QStringLiteral("&Tiempo (h:mm:ss):"));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Mapas"));
  EXPECT_EQ(Field(kClipField), QStringLiteral("2 de 2"));
  EXPECT_EQ(Field(kTimeField), QStringLiteral("0:00:05 de 0:00:08"));

  // From second 5 the jump back lands on the book's first clip, and the jump forward from there
  // reaches "Pausas", which begins at second 6. Neither starts the reading.
  Press(1022, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
  Press(1022, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Pausas"));
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());

  QStringList choices;
  AnswerNextDialog<QDialog>([&choices](QDialog* dialog) {
    // If the dialog has no list, choices stays empty and the comparison below fails instead of the
    // test reading a null pointer.
    if (const auto* list = dialog->findChild<QListWidget*>()) {
      for (int row = 0; row < list->count(); ++row) choices << list->item(row)->text();
    }
    // Left without choosing, so no choice is carried into the rest of the test.
    dialog->reject();
  });
  Press(1022, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(choices, (QStringList{"15 minutos", "30 minutos", "45 minutos", "60 minutos", "90 minutos",
                                  "Al final de este título", "Desactivado"}));

  // Without a modifier the tree pages as it always did.
  Press(1022, Qt::Key_Home);
  // Home goes to the top of the tree first, so that any title other than the book's shows that the
  // page key moved the selection.
  Press(1022, Qt::Key_PageDown);
  EXPECT_NE(SelectedTitle(), QStringLiteral("Mi libro"));
}

TEST_F(KeyboardTest, KeysOfTheMainWindowDoNothingWhileTheAboutBoxIsOpen) {
  // Queued before the command, which returns only when the box has closed. P would show as clip 2
  // if it reached the main window, and Return is the key meant to close the box.
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_P);
    QTest::keyClick(box, Qt::Key_F10);
    QTest::keyClick(box, Qt::Key_Return);
  });
  window->OnCommand(102, 0);
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 4"));
  EXPECT_EQ(window->VolumeSlider().GetPos(), 0);
}

// Builds the event by hand to set its auto-repeat flag, which tells a key held down from one
// released. sendEvent delivers before it returns, so the event can live on the stack.
void SendKey(QWidget* target, QEvent::Type type, int key, bool autoRepeat) {
  QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
  QCoreApplication::sendEvent(target, &event);
}

// One press and three repeats are four steps of 200, so the slider stands at -800 while the player
// and the stored value are still at 0. Only the release without the repeat flag applies it.
TEST_F(KeyboardTest, SliderKeysApplyTheValueWhenTheKeyIsReleased) {
  QWidget* volume = Control(1007);
  Focus(volume);
  SendKey(volume, QEvent::KeyPress, Qt::Key_Left, false);
  for (int i = 0; i < 3; ++i) {
    // A held key arrives as pairs of release and press, both flagged as repeats; taking such a
    // release for the real one would apply every step.
    SendKey(volume, QEvent::KeyRelease, Qt::Key_Left, true);
    SendKey(volume, QEvent::KeyPress, Qt::Key_Left, true);
  }
  Settle();
  EXPECT_EQ(window->VolumeSlider().GetPos(), -800);
  EXPECT_EQ(StoredNumber("UltimoVolumen", 1), 0u);
  EXPECT_EQ(window->Controller().Navigator().Player().GetAudioVolume(), 0);
  SendKey(volume, QEvent::KeyRelease, Qt::Key_Left, false);
  Settle();
  // The stored number comes back unsigned, so it is cast to a signed one before being compared
  // with a negative volume.
  EXPECT_EQ(static_cast<std::int32_t>(StoredNumber("UltimoVolumen", 1)), -800);
  EXPECT_EQ(window->Controller().Navigator().Player().GetAudioVolume(), -800);

  QWidget* speed = Control(1011);
  Focus(speed);
  // A full stroke is applied at once: a page on the speed is 10, so 100 becomes 110.
  QTest::keyClick(speed, Qt::Key_PageUp);
  Settle();
  EXPECT_EQ(StoredNumber("UltimaVelocidad", 1), 110u);
}

// Arrows step as F9 to F12 do; Page Up and Page Down ten times as far on the volume, twice
// as far on the speed; Home and End go to the slider's ends. Each press is applied.
TEST_F(KeyboardTest, SliderKeysStepAsTheFunctionKeysDo) {
  struct Case {
    int slider;
    int key;
    int position;
  };
  // Each slider goes on from its previous row. A page moves the volume by 1000, five arrow steps
  // of 200, and the speed by 10, two steps of 5. The ends are -4000 and 0, and 50 and 300; an
  // arrow pressed against an end leaves the value there.
  const Case cases[] = {
      {1007, Qt::Key_Down, -200},      {1007, Qt::Key_Left, -400},    {1007, Qt::Key_Up, -200},
      {1007, Qt::Key_Right, 0},        {1007, Qt::Key_Right, 0},      {1007, Qt::Key_PageDown, -1000},
      {1007, Qt::Key_PageDown, -2000}, {1007, Qt::Key_PageUp, -1000}, {1007, Qt::Key_Home, -4000},
      {1007, Qt::Key_Left, -4000},     {1007, Qt::Key_End, 0},        {1011, Qt::Key_Right, 105},
      {1011, Qt::Key_Up, 110},         {1011, Qt::Key_Down, 105},     {1011, Qt::Key_PageUp, 115},
      {1011, Qt::Key_PageDown, 105},   {1011, Qt::Key_End, 300},      {1011, Qt::Key_Right, 300},
      {1011, Qt::Key_Home, 50},
  };
  MediaPlayer& player = window->Controller().Navigator().Player();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slider << " key " << std::hex << c.key);
    Press(c.slider, c.key);
    Settle();
    // Each row checks only the slider it moves, and with it the player's matching value.
    if (c.slider == 1007) {
      EXPECT_EQ(window->VolumeSlider().GetPos(), c.position);
      EXPECT_EQ(player.GetAudioVolume(), c.position);
    } else {
      EXPECT_EQ(window->SpeedSlider().GetPos(), c.position);
      EXPECT_EQ(player.GetRatePercent(), c.position);
    }
  }
}

TEST_F(KeyboardTest, DraggedSliderAppliesOnlyTheFinalPositionAtRelease) {
  auto* volume = qobject_cast<QSlider*>(Control(1007));
  // QSlider keeps its own filling of this option protected, so the test copies the state that the
  // style needs to place the handle.
  QStyleOptionSlider option;
  option.initFrom(volume);
  option.orientation = volume->orientation();
  option.minimum = volume->minimum();
  option.maximum = volume->maximum();
  option.sliderPosition = volume->sliderPosition();
  option.sliderValue = volume->value();
  option.tickPosition = volume->tickPosition();
  option.tickInterval = volume->tickInterval();
  option.singleStep = volume->singleStep();
  option.pageStep = volume->pageStep();
  const QRect handle =
      volume->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, volume);
  // The press has to land on the handle to begin a drag; on the groove it would be a click there
  // instead.
  QTest::mousePress(volume, Qt::LeftButton, Qt::NoModifier, handle.center());
  // Two moves, so that there is a position in between which must not be applied either.
  QTest::mouseMove(volume, QPoint(volume->width() / 2, handle.center().y()));
  QTest::mouseMove(volume, QPoint(2, handle.center().y()));
  Settle();
  // The value under a given pixel depends on the style's measures, so it is read here and required
  // only to be well below the start.
  const int dragged = volume->value();
  EXPECT_LT(dragged, -1000);
  EXPECT_EQ(StoredNumber("UltimoVolumen", 1), 0u);
  // Released where the last move ended, so the value applied has to be the one read during the
  // drag.
  QTest::mouseRelease(volume, Qt::LeftButton, Qt::NoModifier, QPoint(2, handle.center().y()));
  Settle();
  EXPECT_EQ(static_cast<std::int32_t>(StoredNumber("UltimoVolumen", 1)), dragged);
  EXPECT_EQ(window->Controller().Navigator().Player().GetAudioVolume(), dragged);
}

}  // namespace
