// The playback controller and the command table on a real navigator, player and store.
#include <filesystem>
#include <fstream>

#include <QtCore/QItemSelectionModel>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include "app/dialog_controls.h"
#include "navigator/book_navigator.h"
#include "playback/beep_player.h"
#include "settings/registry_store.h"
#include "tests/app/shell_book.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/book_text.h"
#include "tests/support/failing_output.h"

namespace {

// Drives a whole window through numeric command ids and checks what a listener would notice: field
// texts, the selected heading, message boxes, the playing state and the stored settings. A test
// builds a ShellBook, starts the window on it, sends commands with OnCommand and reads the result
// back; Finish ends a run, so that another can start from the settings the first one left. The
// answer to a message box is queued before the action that brings the box up. messageBoxes keeps
// growing, so a test either counts on from the earlier boxes or clears it.
constexpr int kTitleField = 1027;
constexpr int kClipField = 1013;
constexpr int kBookmarkField = 1015;

// Level, title and clip count of three headings. The titles hold HTML entities, so the expected
// texts with accents also check the decoding. The counts 3, 2 and 2 are the totals seen in the
// clip field, as in "1 de 3".
const std::vector<ShellHeading> kHeadings{
    {1, "Cap&iacute;tulo 1", 3}, {2, "Secci&oacute;n 1.1", 2}, {1, "Cap&iacute;tulo 2", 2}};

using MainWindowTest = ShellTest;

TEST_F(MainWindowTest, StartUpOpensDriveBookElseLastBookElseNothing) {
  ShellBook driveBook("Libro del disco", kHeadings, 1.0);
  ShellBook lastBook("Libro anterior", kHeadings, 1.0);
  TempFolder emptyRoot;
  struct Case {
    const char* why;
    bool rememberLastBook;
    // The flag beside the path tells whether the root has a medium in it; with false, even a
    // folder that holds a book must not be opened.
    std::vector<MediaRoot> roots;
    QString title;  // empty: nothing opens
  };
  const Case cases[] = {
      {"a drive root with a book wins over the last book",
       true,
       {{emptyRoot.Path(), true}, {driveBook.Folder(), true}},
       QStringLiteral("Libro del disco (de Ana Prueba)")},
      {"a root without a medium is passed over",
       true,
       {{driveBook.Folder(), false}},
       QStringLiteral("Libro anterior (de Ana Prueba)")},
      {"no drive book: the last book",
       true,
       {{emptyRoot.Path(), true}},
       QStringLiteral("Libro anterior (de Ana Prueba)")},
      {"neither", false, {}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Settings outlive a run, so they are wiped for each case. Otherwise the "neither" case would
    // still find a last book from the cases before it.
    RegDeleteKeyTree(HKEY_CURRENT_USER, "Software\\Parlavoz");
    if (c.rememberLastBook) {
      // A short run on the book is what makes it the last book; nothing is written to the settings
      // by hand.
      StartWithBook(lastBook.Folder());
      Finish();
    }
    ShellOptions options;
    // The lambda holds its own copy of the roots, so it does not depend on the case or on the
    // options, which are moved away below.
    options.mediaRoots = [roots = c.roots] { return roots; };
    messageBoxes.clear();
    // The box comes up inside Start, so its answer has to be waiting beforehand.
    if (c.title.isEmpty()) AnswerNextMessageBox(QStringLiteral("Aceptar"));
    Start(std::move(options));
    // With nothing to open the listener is told so, and how to open a book.
    ASSERT_EQ(messageBoxes.size(), c.title.isEmpty() ? 1u : 0u);
    if (c.title.isEmpty()) {
      EXPECT_EQ(messageBoxes[0].text,
                QStringLiteral("No hay ningún libro abierto. Pulse Control+A para abrir uno."));
      EXPECT_TRUE(messageBoxes[0].ownedByMainWindow);
    }
    EXPECT_EQ(Field(kTitleField), c.title);
    EXPECT_EQ(window->Controller().Playback().IsPlaying(), !c.title.isEmpty());
    // An open book is one root item in the tree, with the headings beneath it; with no book the
    // tree is empty.
    EXPECT_EQ(window->StructureTree()->model()->rowCount(), c.title.isEmpty() ? 0 : 1);
    if (c.title.isEmpty()) {
      // Play with no book open starts nothing.
      window->OnCommand(1004, 0);
      EXPECT_FALSE(window->Controller().Playback().IsPlaying());
    }
    Finish();
  }
}

TEST_F(MainWindowTest, StartUpNamesTheFolderOfALastBookThatIsGone) {
  std::string folder;
  {
    ShellBook gone("Libro borrado", kHeadings, 1.0);
    // Copied out because the path is needed after the book object, and its folder with it, has
    // gone at the end of this scope.
    folder = gone.Folder();
    StartWithBook(folder);
    Finish();
  }
  // Checks the precondition: were the folder still there, Start would simply open the book and the
  // test would prove nothing about a lost one.
  ASSERT_FALSE(std::filesystem::exists(folder));
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  // Neither a start book nor media roots are given, so the start falls through to the remembered
  // book.
  Start({});
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_EQ(messageBoxes[0].text, QStringLiteral("No se encuentra el último libro leído, en la carpeta %1.")
                                      .arg(QString::fromStdString(folder)));
  EXPECT_TRUE(Field(kTitleField).isEmpty());
}

TEST_F(MainWindowTest, ArgumentOpensFolderOrItsNccFileAndPlays) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  // The same book named three ways: its folder, the NCC file inside it, and the folder with a
  // trailing slash. All must end at the first clip of the first heading.
  for (const std::string& argument : {book.Folder(), book.NccPath(), book.Folder() + "/"}) {
    SCOPED_TRACE(argument);
    StartWithBook(argument);
    EXPECT_EQ(Field(kTitleField), QStringLiteral("Mi libro (de Ana Prueba)"));
    EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
    EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 3"));
    Finish();
  }
}

TEST_F(MainWindowTest, TitleFieldDecodesLikeTheTreeAndHoldsAtMost499Characters) {
  struct Case {
    std::string title, creator;
    std::string titleElement;  // written into the head when not empty
    QString shown;             // "{carpeta}" stands for the book folder's name
    QString root;              // the tree's root item
  };
  // The long case shows the limit: 400 letters of title, 5 characters of " (de " and 94 letters of
  // creator make 499, so the rest of the creator and the closing bracket are cut off, while the
  // tree keeps all 400 letters of the title. The others show the fallbacks: a creator that is
  // empty or blank drops the "(de ...)" part, an empty title gives way to the title element, and
  // without that the folder name is shown.
  const Case cases[] = {
      {"Monta&ntilde;a &amp; r&iacute;o", "Ana Prueba", "", QStringLiteral("Montaña & río (de Ana Prueba)"),
       QStringLiteral("Montaña & río")},
      {std::string(400, 't'), std::string(400, 'c'), "",
       QString(400, u't') + QStringLiteral(" (de ") + QString(94, u'c'), QString(400, u't')},
      {"T&iacute;tulo", "", "", QStringLiteral("Título"), QStringLiteral("Título")},
      {"T&iacute;tulo", " \t ", "", QStringLiteral("Título"), QStringLiteral("Título")},
      {"", "Ana Prueba", "Del el&eacute;mento", QStringLiteral("Del elémento (de Ana Prueba)"),
       QStringLiteral("Del elémento")},
      {"", "", "", QStringLiteral("{carpeta}"), QStringLiteral("{carpeta}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    ShellBook book(c.title, kHeadings, 1.0, c.creator);
    if (!c.titleElement.empty()) {
      std::string ncc = NccText(c.title, c.creator, {{1, "Uno"}});
      // "<head>\n" is 7 characters long, so the title element goes in right after that line.
      ncc.insert(ncc.find("<head>\n") + 7, "<title>" + c.titleElement + "</title>\n");
      // The stream is a temporary, closed at the end of this statement, so the whole file is on
      // disk before the window reads it.
      std::ofstream(book.NccPath(), std::ios::binary) << ncc;
    }
    const QString folderName =
        QString::fromStdString(std::filesystem::path(book.Folder()).filename().string());
    StartWithBook(book.Folder());
    // replace changes the string it is called on, so it works on a copy of the constant expected
    // text.
    EXPECT_EQ(Field(kTitleField), QString(c.shown).replace(QStringLiteral("{carpeta}"), folderName));
    QAbstractItemModel* tree = window->StructureTree()->model();
    ASSERT_EQ(tree->rowCount(), 1);
    EXPECT_EQ(tree->index(0, 0).data().toString(),
              QString(c.root).replace(QStringLiteral("{carpeta}"), folderName));
    Finish();
  }
}

TEST_F(MainWindowTest, ArgumentWithoutBookSaysSoAndPlaysNothing) {
  TempFolder empty;
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  ShellOptions options;
  // Here the folder is asked for explicitly, so the message speaks of a book that could not be
  // opened, unlike the one for a start with nothing to open.
  options.startBook = empty.Path();
  Start(std::move(options));
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_EQ(messageBoxes[0].text, QStringLiteral("No se ha podido abrir el libro."));
  EXPECT_TRUE(Field(kTitleField).isEmpty());
}

// A file that fails while it plays: the reading stops, the button offers Play again, and the
// listener is told which file could not be played.
TEST_F(MainWindowTest, AnErrorWhilePlayingNamesTheFileAndOffersPlayAgain) {
  // Set up before the window starts, so that it can get hold of the playback pipeline; the
  // assertion after the start checks that it did.
  FailingOutput output;
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  ASSERT_TRUE(output.HasPipeline());
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  // The failure arrives while the book is playing, not within this call, so the test waits for the
  // box afterwards.
  output.FailAfter(1);
  ASSERT_TRUE(WaitUntil([this] { return !messageBoxes.empty(); }));
  EXPECT_TRUE(
      messageBoxes[0].text.startsWith(QStringLiteral("No se puede reproducir el archivo de sonido tone.wav")))
      << messageBoxes[0].text.toStdString();
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  // The button's accessible name follows the state: "Reproducir" while stopped, "Pausa" while
  // playing. The last lines check that it changes back.
  EXPECT_EQ(DialogItem(window.get(), 1004)->accessibleName(), QStringLiteral("Reproducir"));
  window->OnCommand(1004, 0);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  EXPECT_EQ(DialogItem(window.get(), 1004)->accessibleName(), QStringLiteral("Pausa"));
}

TEST_F(MainWindowTest, PlayPauseAndStopCommands) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  // The book is already playing after the start, so this first command pauses. 1004 comes with
  // code 0 and 107 with code 1, and both toggle the same state.
  window->OnCommand(1004, 0);
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  window->OnCommand(107, 1);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  // Moves off the first clip; otherwise the return to "1 de 3" after Stop could not be seen.
  window->OnCommand(1003, 0);
  EXPECT_EQ(Field(kClipField), QStringLiteral("2 de 3"));
  // Stop leaves the section on its first clip, so that the next Play starts it over.
  window->OnCommand(109, 0);
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 3"));
  window->OnCommand(1001, 1);
  EXPECT_FALSE(window->Controller().Playback().IsPlaying());
  window->OnCommand(1004, 0);
  EXPECT_TRUE(window->Controller().Playback().IsPlaying());
  // Other notification codes, Esc (command 2) and unknown ids do nothing.
  for (const auto& [id, code] : {std::pair{1004, 5}, std::pair{107, 2}, std::pair{2, 0}, std::pair{999, 0}}) {
    window->OnCommand(id, code);
    EXPECT_TRUE(window->Controller().Playback().IsPlaying()) << id << " " << code;
  }
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 1"));
}

TEST_F(MainWindowTest, ClipCommandsStepAndBeepAtEitherEnd) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  // Paused, so that the clip changes through the commands alone and not because the reading moves
  // on.
  window->Controller().Playback().TogglePlay();
  // 1003 and 111 step forward, 1002 and 110 back. From clip 1 the path is 2, 3, 3, 2, 1, 1: the
  // repeated 3 and the repeated 1 are the two ends.
  const std::pair<int, const char*> steps[] = {{1003, "2 de 3"}, {111, "3 de 3"},  {111, "3 de 3"},
                                               {110, "2 de 3"},  {1002, "1 de 3"}, {1002, "1 de 3"}};
  int beeps = 0;
  for (const auto& [id, clipText] : steps) {
    // Read before the command, since the beep may already start while the command runs.
    const std::uint64_t before = window->Beeper().BuffersPlayed();
    const QString was = Field(kClipField);
    window->OnCommand(id, 0);
    EXPECT_EQ(Field(kClipField), QString::fromUtf8(clipText)) << id;
    if (Field(kClipField) == was) {
      ++beeps;
      // The beep is a tone through the program's own audio path.
      EXPECT_TRUE(WaitUntil([&] { return window->Beeper().BuffersPlayed() > before; })) << id;
    }
  }
  // Makes sure that the beep check above really ran, once at each end.
  EXPECT_EQ(beeps, 2);
  // The stored position is clip, number of clips, heading: clip 1 of 3 in heading 1.
  EXPECT_EQ(StoredString("UltimoParrafo"), "1;3;1");
}

TEST_F(MainWindowTest, SliderCommandsMoveClampAndStore) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  struct Step {
    int command;
    int volume;
    int speed;
  };
  // Volume moves by 200 and speed by 5. 114 at volume 0 stays at 0, the top of the range, while
  // 128 and 1009 go straight to volume 0 and 1016 to speed 100. Both sliders are checked after
  // each step, so a command that also moved the other one would be noticed.
  const Step steps[] = {
      {115, -200, 100}, {115, -400, 100}, {114, -200, 100}, {128, 0, 100},    {114, 0, 100},  {119, 0, 95},
      {118, 0, 100},    {118, 0, 105},    {1016, 0, 100},   {115, -200, 100}, {1009, 0, 100},
  };
  for (const Step& step : steps) {
    window->OnCommand(step.command, 0);
    EXPECT_EQ(window->VolumeSlider().GetPos(), step.volume) << step.command;
    EXPECT_EQ(window->SpeedSlider().GetPos(), step.speed) << step.command;
    // The setting is stored as an unsigned 32-bit number, so -200 is kept as 4294967096 and has to
    // be cast back before comparing.
    EXPECT_EQ(static_cast<std::int32_t>(StoredNumber("UltimoVolumen", 1)), step.volume) << step.command;
    EXPECT_EQ(StoredNumber("UltimaVelocidad", 1), static_cast<std::uint32_t>(step.speed)) << step.command;
  }
  // At either end the slider stays at that end, and the end value is applied again.
  RegPutDword(HKEY_CURRENT_USER, window->Controller().Navigator().BookKey().c_str(), "UltimoVolumen", 77);
  window->OnCommand(114, 0);
  EXPECT_EQ(StoredNumber("UltimoVolumen", 1), 0u);
  // Twenty steps of 5 down from 100 would reach 0; the speed stops at 50 after ten of them.
  for (int i = 0; i < 20; ++i) window->OnCommand(119, 1);
  EXPECT_EQ(window->SpeedSlider().GetPos(), 50);
  EXPECT_EQ(StoredNumber("UltimaVelocidad", 1), 50u);
  // Thirty steps of 200 would reach -6000; the volume stops at -4000 after twenty. The player's
  // own volume is checked too, not just the slider.
  for (int i = 0; i < 30; ++i) window->OnCommand(115, 1);
  EXPECT_EQ(window->VolumeSlider().GetPos(), -4000);
  EXPECT_EQ(window->Controller().Navigator().Player().GetAudioVolume(), -4000);
}

TEST_F(MainWindowTest, ReopenedBookSetsSlidersFromItsSettingsEvenWithoutPlayableAudio) {
  for (bool audioPresent : {true, false}) {
    SCOPED_TRACE(audioPresent ? "audio present" : "audio missing");
    ShellBook book(audioPresent ? "Con sonido" : "Sin sonido", kHeadings, 1.0);
    StartWithBook(book.Folder());
    // One step down on each slider leaves -200 and 95 in the book's settings, the values that the
    // second start must bring back.
    window->OnCommand(115, 0);
    window->OnCommand(119, 0);
    Finish();
    // Removed between the two runs, so that the settings come from a run that could play and the
    // reopening finds no sound.
    if (!audioPresent) std::filesystem::remove(book.Folder() + "/tone.wav");
    if (!audioPresent) AnswerNextMessageBox(QStringLiteral("Aceptar"));
    ShellOptions options;
    options.startBook = book.Folder();
    Start(std::move(options));
    // Without one sound file the reading does not start, and stays where it was.
    if (!audioPresent) {
      EXPECT_TRUE(WaitUntil([this] { return !messageBoxes.empty(); }));
    }
    EXPECT_EQ(window->Controller().Playback().IsPlaying(), audioPresent);
    // A listener who would hear nothing is told why.
    if (!audioPresent) {
      ASSERT_EQ(messageBoxes.size(), 1u);
      EXPECT_TRUE(messageBoxes[0].text.startsWith(QStringLiteral("Este libro no tiene nada que reproducir")));
      EXPECT_EQ(messageBoxes[0].title, QStringLiteral("Parlavoz"));
      messageBoxes.clear();
    } else {
      EXPECT_TRUE(messageBoxes.empty());
    }
    // The sliders show what the book asked for, and playing does not store anything else.
    EXPECT_EQ(window->VolumeSlider().GetPos(), -200);
    EXPECT_EQ(window->SpeedSlider().GetPos(), 95);
    EXPECT_EQ(static_cast<std::int32_t>(StoredNumber("UltimoVolumen", 1)), -200);
    EXPECT_EQ(StoredNumber("UltimaVelocidad", 1), 95u);
    Finish();
  }
}

TEST_F(MainWindowTest, BookmarkCommandsShowTheirMessagesAndRefreshTheField) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  // Paused, so that the bookmark falls on the clip reached by the next command.
  window->Controller().Playback().TogglePlay();
  window->OnCommand(1003, 0);
  AnswerNextMessageBox(QStringLiteral("Aceptar"));
  window->OnCommand(1008, 0);
  EXPECT_EQ(Field(kBookmarkField), QStringLiteral("1 de 1"));
  ASSERT_EQ(messageBoxes.size(), 1u);
  EXPECT_EQ(messageBoxes[0].title, QStringLiteral("Parlavoz"));
  EXPECT_TRUE(messageBoxes[0].ownedByMainWindow);
  EXPECT_EQ(messageBoxes[0].buttons, QStringList{QStringLiteral("Aceptar")});

  // Goes on to clip 3, so that the jump back to the bookmark on clip 2 can be seen in the field.
  window->OnCommand(1003, 0);
  window->OnCommand(122, 1);
  EXPECT_EQ(Field(kClipField), QStringLiteral("2 de 3"));

  // Deleting asks first. "No" must leave the bookmark and its field as they were; the second round
  // with "Sí" removes it.
  AnswerNextMessageBox(QStringLiteral("&No"));
  window->OnCommand(125, 1);
  EXPECT_EQ(Field(kBookmarkField), QStringLiteral("1 de 1"));
  ASSERT_EQ(messageBoxes.size(), 2u);
  EXPECT_EQ(messageBoxes[1].buttons, (QStringList{QStringLiteral("&Sí"), QStringLiteral("&No")}));
  AnswerNextMessageBox(QStringLiteral("&Sí"));
  window->OnCommand(125, 1);
  // The field never shows a current number above the count.
  EXPECT_EQ(Field(kBookmarkField), QStringLiteral("0 de 0"));
}

TEST_F(MainWindowTest, TickRewritesStatusFieldsOnlyWhenTheyChange) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  window->Controller().Playback().TogglePlay();
  std::vector<std::unique_ptr<QSignalSpy>> spies;
  for (int id : {kTitleField, kClipField, kBookmarkField}) {
    // Held by pointer because a QSignalSpy can be neither copied nor moved into a vector. The
    // spies are attached after the start and the pause, so the changes made by those are not
    // counted.
    spies.push_back(std::make_unique<QSignalSpy>(qobject_cast<QLineEdit*>(DialogItem(window.get(), id)),
                                                 &QLineEdit::textChanged));
  }
  // Calls the tick directly instead of waiting for the timer; nothing has moved, so no field may
  // change.
  for (int i = 0; i < 3; ++i) window->Controller().Playback().OnTimer();
  window->OnCommand(1, 0);
  for (const auto& spy : spies) EXPECT_EQ(spy->count(), 0);
  window->OnCommand(1003, 0);
  // The spies follow the order of the id list, so index 1 is the clip field and index 2 the
  // bookmark field.
  EXPECT_EQ(spies[1]->count(), 1);
  EXPECT_EQ(spies[2]->count(), 0);
}

TEST_F(MainWindowTest, RunsOnThroughTheBookAndStopsAfterTheLastHeading) {
  ShellBook book("Mi libro", kHeadings, 0.1);
  StartWithBook(book.Folder());
  // Begins with the heading already selected, since currentChanged reports later moves only.
  QStringList visited{SelectedTitle()};
  QObject::connect(window->StructureTree()->selectionModel(), &QItemSelectionModel::currentChanged,
                   [&visited](const QModelIndex& item) { visited << item.data().toString(); });
  ASSERT_TRUE(WaitUntil([&] { return !window->Controller().Playback().IsPlaying(); }, 15000));
  EXPECT_EQ(visited, (QStringList{QStringLiteral("Capítulo 1"), QStringLiteral("Sección 1.1"),
                                  QStringLiteral("Capítulo 2")}));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 2"));
  // At the end the stored position is the last clip, 2 of 2 in heading 3, while the field is back
  // on the first clip of that heading, as after Stop.
  EXPECT_EQ(StoredString("UltimoParrafo"), "2;2;3");
  EXPECT_EQ(Field(kClipField), QStringLiteral("1 de 2"));
}

TEST_F(MainWindowTest, PlayerEventsCarryPlaybackOnWithoutWaitingForTheTick) {
  ShellBook book("Mi libro", kHeadings, 0.1);
  StartWithBook(book.Folder());
  // Without the tick the run-on rests on the player's end notifications alone.
  window->Controller().Playback().StopTickTimer();
  ASSERT_TRUE(WaitUntil([&] { return !window->Controller().Playback().IsPlaying(); }, 15000));
  EXPECT_EQ(SelectedTitle(), QStringLiteral("Capítulo 2"));
  EXPECT_EQ(StoredString("UltimoParrafo"), "2;2;3");
}

TEST_F(MainWindowTest, OpenPausesDuringTheDialogThenPlaysTheChosenBookOrGoesOnWhereItWasAfterCancel) {
  ShellBook first("Primer libro", kHeadings, 1.0);
  ShellBook second("Segundo libro", kHeadings, 1.0);
  StartWithBook(first.Folder());
  for (bool choose : {true, false}) {
    SCOPED_TRACE(choose ? "chosen" : "cancelled");
    // Starts as true, so that the check after the command fails if the code for the dialog never
    // ran.
    bool playingDuringDialog = true;
    // Queued before the command because OnCommand does not return until the dialog is closed; the
    // timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      playingDuringDialog = window->Controller().Playback().IsPlaying();
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Abrir libro"));
      if (!choose) {
        dialog->reject();
        return;
      }
      dialog->selectFile(QString::fromStdString(second.NccPath()));
      // accept is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString before = SelectedTitle() + u' ' + Field(kClipField);
    window->OnCommand(106, 1);
    EXPECT_FALSE(playingDuringDialog);
    EXPECT_TRUE(window->Controller().Playback().IsPlaying());
    // Holds in both rounds: the first one chooses the second book, and the cancelled one must keep
    // it open.
    EXPECT_EQ(Field(kTitleField), QStringLiteral("Segundo libro (de Ana Prueba)"));
    if (!choose) {
      EXPECT_EQ(SelectedTitle() + u' ' + Field(kClipField), before);
    }
  }
}

TEST_F(MainWindowTest, ClosingWhilePlayingEndsTheLoopWithCodeZero) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  // Fires once exec is running. With the window as context, the call is dropped if the window is
  // destroyed first.
  QTimer::singleShot(100, window.get(), [this] {
    EXPECT_TRUE(window->Controller().Playback().IsPlaying());
    window->close();
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window->isVisible());
  Finish();
}

TEST_F(MainWindowTest, QuitCommandClosesLikeTheCloseBox) {
  ShellBook book("Mi libro", kHeadings, 1.0);
  StartWithBook(book.Folder());
  // exec returns only if this command really closes the window, with the same exit code and hidden
  // window as in the test above.
  QTimer::singleShot(50, window.get(), [this] { window->OnCommand(104, 0); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
