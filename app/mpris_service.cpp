/*
 * Answers media-control calls from the session bus by driving the main window, and tells the bus
 * when the window's state changes. Connect makes the adaptors, exports this object, takes a name
 * and only then connects the window's signals. Calls that control the reading go through the
 * window's commands and sliders or the controller's moves, and are dropped while a modal box is
 * open. The other way, the window's signals lead to ScheduleRefresh, which queues a Refresh; that
 * compares a new Current() with the stored snapshot and sends the differences. Jumps of the
 * position are told apart from these, through Seeked.
 */
#include "app/mpris_service.h"

#include <cmath>

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>

#include "app/command_table.h"
#include "app/main_window.h"
#include "app/mpris_adaptors.h"
#include "app/mpris_values.h"

Q_LOGGING_CATEGORY(mprisLog, "parlavoz.mpris")

namespace {

const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.parlavoz");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kHeadingPath = QStringLiteral("/org/parlavoz/heading/");
constexpr double kMicroseconds = 1e6;

qlonglong InMicroseconds(double seconds) {
  return std::llround(seconds * kMicroseconds);
}

}  // namespace

MprisService::MprisService(MainWindow& mainWindow) : window(mainWindow) {}

MprisService::~MprisService() {
  // connection is set only towards the end of a successful Connect; without it there is nothing to
  // withdraw.
  if (!connection) return;
  connection->unregisterObject(kObjectPath);
  connection->unregisterService(kBusName);
}

bool MprisService::Connect(QDBusConnection bus) {
  if (!bus.isConnected()) {
    qCInfo(mprisLog).noquote() << "no D-Bus session bus, so no media keys nor desktop media controls:"
                               << bus.lastError().message();
    return false;
  }
  // ExportAdaptors looks for adaptors among this object's children, so both are made, with this as
  // their parent, before the object is registered.
  player = new MprisPlayerAdaptor(this);
  new MprisRootAdaptor(this);
  if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
    qCWarning(mprisLog).noquote() << "the media controls' object could not be exported:"
                                  << bus.lastError().message();
    return false;
  }
  // Taken by another copy of the program: the name MPRIS gives each further instance.
  const QString instanceName =
      kBusName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
  // The object is exported before a name is asked for, so a client that sees the name appear finds
  // the object there. The second name is tried only if the first is refused; with process id 4321
  // it ends in ".instance4321".
  if (!bus.registerService(kBusName) && !bus.registerService(instanceName)) {
    qCWarning(mprisLog).noquote() << "no bus name for the media controls:" << bus.lastError().message();
    bus.unregisterObject(kObjectPath);
    return false;
  }
  // From here on ScheduleRefresh does its work; it returns at once while connection is empty.
  connection = bus;
  connect(&window, &MainWindow::PlayingShown, this, &MprisService::ScheduleRefresh);
  connect(&window, &MainWindow::ReadingShown, this, &MprisService::ScheduleRefresh);
  connect(&window, &MainWindow::CommandCarried, this, &MprisService::AfterCommand);
  return true;
}

MprisService::Shown MprisService::Current() {
  Shown now;
  ReadingController& controller = window.Controller();
  BookNavigator& navigator = controller.Navigator();
  now.volume = navigator.Volume();
  now.rate = navigator.Speed();
  const double length = controller.Moves().BookLength();
  // A negative length means that the book's times are not known: seeking is then off and
  // track.length keeps its -1.
  now.canSeek = length >= 0.0;
  if (length >= 0.0) now.track.length = InMicroseconds(length);
  // This stays when there is no book or no current heading, and MetadataOf then gives nothing but
  // the track id.
  now.track.trackId = kNoTrack;
  const BookVolume* volume = navigator.CurrentVolume();
  if (volume == nullptr) {
    now.status = QStringLiteral("Stopped");
    return now;
  }
  now.status = controller.Playback().IsPlaying()   ? QStringLiteral("Playing")
               : controller.Playback().IsStopped() ? QStringLiteral("Stopped")
                                                   : QStringLiteral("Paused");
  now.track.album = QString::fromStdString(navigator.ShownBookTitle());
  now.track.artist = QString::fromStdString(navigator.ShownBookCreator()).trimmed();
  if (SectionNode* section = navigator.Sections().CurrentSection()) {
    now.track.title = QString::fromStdString(navigator.ShownHeading(section));
    // The heading's id in the path is what lets SetPosition recognise a request made for another
    // heading.
    now.track.trackId = kHeadingPath + QString::number(section->id);
  }
  return now;
}

QVariantMap MprisService::MetadataOf(const Track& track) {
  QVariantMap metadata;
  // MPRIS types the track id as an object path; a plain QString would go out as a D-Bus string.
  metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(track.trackId)));
  if (track.trackId == kNoTrack) return metadata;
  metadata.insert(QStringLiteral("xesam:title"), track.title);
  metadata.insert(QStringLiteral("xesam:album"), track.album);
  if (!track.artist.isEmpty()) metadata.insert(QStringLiteral("xesam:artist"), QStringList{track.artist});
  if (track.length >= 0) metadata.insert(QStringLiteral("mpris:length"), track.length);
  return metadata;
}

QString MprisService::PlaybackStatus() {
  return Current().status;
}

QVariantMap MprisService::Metadata() {
  return MetadataOf(Current().track);
}

qlonglong MprisService::Position() {
  const double seconds = window.Controller().Moves().BookTime();
  // An unknown time is negative and is told as 0.
  return seconds >= 0.0 ? InMicroseconds(seconds) : 0;
}

double MprisService::Volume() const {
  return VolumeOfSlider(window.Controller().Navigator().Volume());
}

void MprisService::SetVolume(double gain) {
  const QSlider* slider = window.VolumeSlider().ControlWindow();
  if (!Controllable() || slider == nullptr) return;
  // A gain beyond the slider's ends is brought to the nearer end, and one that is not a number
  // moves nothing. A gain of 0.01, which is -40 dB, asks for position -4000 if the slider reaches
  // that far.
  if (const auto position = SliderOfVolume(gain, slider->minimum(), slider->maximum())) {
    window.MoveVolumeTo(*position);
  }
}

double MprisService::Rate() const {
  return RateOfSlider(window.Controller().Navigator().Speed());
}

void MprisService::SetRate(double rate) {
  const QSlider* slider = window.SpeedSlider().ControlWindow();
  if (!Controllable() || slider == nullptr) return;
  // A rate of nothing is how a client asks for a pause.
  if (rate == 0.0) {
    Pause();
    return;
  }
  // A rate of 1.25 becomes 125 percent, kept within the slider's ends.
  if (const auto percent = SliderOfRate(rate, slider->minimum(), slider->maximum())) {
    window.MoveSpeedTo(*percent);
  }
}

double MprisService::MinimumRate() const {
  const QSlider* slider = window.SpeedSlider().ControlWindow();
  // Without a slider, the lowest and the highest rate are both the current one, so clients are
  // offered no other.
  return RateOfSlider(slider != nullptr ? slider->minimum() : window.SpeedSlider().GetPos());
}

double MprisService::MaximumRate() const {
  const QSlider* slider = window.SpeedSlider().ControlWindow();
  return RateOfSlider(slider != nullptr ? slider->maximum() : window.SpeedSlider().GetPos());
}

bool MprisService::CanSeek() const {
  return window.Controller().Moves().BookLength() >= 0.0;
}

void MprisService::PlayPause() {
  RunCommand(Command::PlayPause);
}

void MprisService::Play() {
  // The command toggles, so it is run only when nothing is playing; otherwise a second Play would
  // pause. Pause makes the opposite check.
  if (!window.Controller().Playback().IsPlaying()) RunCommand(Command::PlayPause);
}

void MprisService::Pause() {
  if (window.Controller().Playback().IsPlaying()) RunCommand(Command::PlayPause);
}

void MprisService::Stop() {
  RunCommand(Command::Stop);
}

void MprisService::Next() {
  RunCommand(Command::NextClip);
}

void MprisService::Previous() {
  RunCommand(Command::PreviousClip);
}

void MprisService::Seek(qlonglong offset) {
  // Seeking needs the book's times, as CanSeek says; past either end the reading stands at that
  // end, as with the keys.
  if (!Controllable() || window.Controller().Moves().BookTime() < 0.0) return;
  // Offsets come in microseconds and SeekBy takes seconds: -5000000 asks for -5.0. Clients are
  // told only when SeekBy returns true.
  if (window.Controller().Moves().SeekBy(static_cast<double>(offset) / kMicroseconds)) TellMoved();
}

void MprisService::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
  // A position meant for a heading the reading has since left is stale; one past the end is
  // ignored, as the media controls expect.
  if (!Controllable() || position < 0 || trackId.path() != Current().track.trackId) return;
  if (window.Controller().Moves().SeekTo(static_cast<double>(position) / kMicroseconds)) TellMoved();
}

void MprisService::Raise() {
  // Only the minimized flag is cleared, so a maximized window comes back maximized.
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

void MprisService::Quit() {
  if (!Controllable()) return;
  // After the reply has left: the window's end takes the event loop with it.
  QMetaObject::invokeMethod(
      &window, [target = &window] { target->Carry(Command::Exit); }, Qt::QueuedConnection);
}

bool MprisService::Controllable() const {
  return QApplication::activeModalWidget() == nullptr;
}

void MprisService::RunCommand(Command command) {
  if (Controllable()) window.Carry(command);
}

void MprisService::AfterCommand(Command command) {
  const CommandEntry* entry = EntryOf(command);
  // Clients work out the running position themselves between signals, so a command that jumps has
  // to be told through Seeked; the property refresh does not carry the position.
  if (entry != nullptr && entry->movesThePlace) TellSeeked();
  ScheduleRefresh();
}

void MprisService::TellMoved() {
  TellSeeked();
  ScheduleRefresh();
}

void MprisService::TellSeeked() {
  if (player != nullptr) emit player->Seeked(Position());
}

void MprisService::ScheduleRefresh() {
  // Several window signals may come in one turn of the event loop; the first queues a refresh and
  // the others find it pending.
  if (!connection || refreshPending) return;
  refreshPending = true;
  // Once the window's change is complete: the controller takes its new state after telling it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before Refresh, so that a change told while it runs can queue another.
        refreshPending = false;
        Refresh();
      },
      Qt::QueuedConnection);
}

void MprisService::Refresh() {
  const Shown now = Current();
  QVariantMap changed;
  // With no snapshot yet, the first refresh sends all five properties.
  const bool all = !shown.has_value();
  if (all || now.status != shown->status) changed.insert(QStringLiteral("PlaybackStatus"), now.status);
  if (all || now.track != shown->track) changed.insert(QStringLiteral("Metadata"), MetadataOf(now.track));
  // The snapshot holds slider positions, whole numbers that compare exactly; what goes out is the
  // gain, or below it the rate, worked out from them.
  if (all || now.volume != shown->volume) changed.insert(QStringLiteral("Volume"), Volume());
  if (all || now.rate != shown->rate) changed.insert(QStringLiteral("Rate"), Rate());
  if (all || now.canSeek != shown->canSeek) changed.insert(QStringLiteral("CanSeek"), now.canSeek);
  shown = now;
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(
      kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
  // The last argument names properties that changed without their value being sent; it is empty
  // because each change here carries its value.
  signal << kPlayerInterface << changed << QStringList();
  connection->send(signal);
}
