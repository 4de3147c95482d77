// The program on the desktop's media controls and a headset's media keys: MPRIS 2 on the
// session bus, at /org/mpris/MediaPlayer2. Each call acts as the window's own key for it
// does; what the window shows is told back as the properties change. Lives within the
// window's lifetime; its calls arrive from the event loop, once the window has its
// controller. UI thread only.
#pragma once

#include <cstdint>
#include <optional>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusObjectPath>

#include "app/command.h"

class MainWindow;
class MprisPlayerAdaptor;

class MprisService : public QObject {
  Q_OBJECT

 public:
  explicit MprisService(MainWindow& window);
  ~MprisService() override;

  // Exports both interfaces and takes the bus name (a second program takes one of its own).
  // False, logged once, without a session bus or a name: the program goes on without them.
  bool Connect(QDBusConnection bus);

  // What the adaptors answer and carry out.
  QString PlaybackStatus();
  QVariantMap Metadata();
  qlonglong Position();
  double Volume() const;
  void SetVolume(double gain);
  double Rate() const;
  void SetRate(double rate);
  double MinimumRate() const;
  double MaximumRate() const;
  bool CanSeek() const;
  void PlayPause();
  void Play();
  void Pause();
  void Stop();
  void Next();
  void Previous();
  void Seek(qlonglong offset);
  void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
  void Raise();
  void Quit();

 private:
  struct Track {
    QString trackId;
    QString title;  // the heading's
    QString album;  // the book's title
    QString artist;
    qlonglong length = -1;  // of the book, in microseconds; negative while not known
    bool operator==(const Track&) const = default;
  };
  // What the desktop last heard of, to tell it only what changed.
  struct Shown {
    QString status;
    Track track;
    std::int32_t volume = 0;
    std::int32_t rate = 0;
    bool canSeek = false;
  };

  Shown Current();
  static QVariantMap MetadataOf(const Track& track);
  // While a box of the window is open its keys wait, and so do these.
  bool Controllable() const;
  void RunCommand(Command command);
  void AfterCommand(Command command);
  void ScheduleRefresh();
  // Sends PropertiesChanged for what differs from what was last shown.
  void Refresh();
  // After a seek that moved the reading: Seeked, and the properties.
  void TellMoved();
  void TellSeeked();

  MainWindow& window;
  MprisPlayerAdaptor* player = nullptr;
  std::optional<QDBusConnection> connection;
  std::optional<Shown> shown;
  bool refreshPending = false;
};
