// The two MPRIS 2 interfaces as QtDBus exports them: each property and method hands over to
// the service that owns the adaptor. UI thread only.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusObjectPath>

class MprisService;

// The general interface of the player. QtDBus exports the properties and public slots under their
// C++ names, so renaming one changes what clients see on the bus.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  explicit MprisRootAdaptor(MprisService* owner);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  // A constant, as are the other properties of this class, so clients may read them at any time
  // without reaching the service.
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Parlavoz"); }
  QString DesktopEntry() const { return QStringLiteral("parlavoz"); }
  // Books are opened from the program's own dialog, never handed over by URI.
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }

 public slots:
  void Raise();
  void Quit();

 private:
  // A reference suffices, because the adaptor is a child of the service and is deleted with it.
  MprisService& service;
};

// The playback interface. Its changing properties are asked of the service at each read, so
// nothing here can go stale; Volume and Rate can also be written, and a write ends in the matching
// setter.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(double MinimumRate READ MinimumRate)
  Q_PROPERTY(double MaximumRate READ MaximumRate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  explicit MprisPlayerAdaptor(MprisService* owner);

  QString PlaybackStatus() const;
  QVariantMap Metadata() const;
  qlonglong Position() const;
  double Volume() const;
  void SetVolume(double gain);
  double Rate() const;
  void SetRate(double rate);
  double MinimumRate() const;
  double MaximumRate() const;
  // Fixed at true, like the other Can properties here except CanSeek, so clients keep their
  // buttons enabled whatever the state; a call that has no effect at the moment is for the service
  // to deal with.
  bool CanGoNext() const { return true; }
  bool CanGoPrevious() const { return true; }
  bool CanPlay() const { return true; }
  bool CanPause() const { return true; }
  // The one capability that is asked of the service, since it can vary.
  bool CanSeek() const;
  bool CanControl() const { return true; }

 public slots:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  // The capitalised parameter names are deliberate parts of the interface: QtDBus shows them as
  // argument names in the introspection data.
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);

 signals:
  // QtDBus relays an adaptor's signals to the bus, so emitting this one is enough to tell clients
  // of a jump in position.
  void Seeked(qlonglong Position);

 private:
  MprisService& service;
};
