/*
 * Passes D-Bus calls and property reads from media controllers on to MprisService. The adaptors
 * keep no state of their own and check nothing: values, ranges and track ids go through unchanged
 * in both directions, so any rule about them belongs in the service.
 */
#include "app/mpris_adaptors.h"

#include "app/mpris_service.h"

// The owner is passed twice: as QObject parent, through which QtDBus finds the adaptor, and as the
// target of the calls.
MprisRootAdaptor::MprisRootAdaptor(MprisService* owner) : QDBusAbstractAdaptor(owner), service(*owner) {}

void MprisRootAdaptor::Raise() {
  service.Raise();
}

void MprisRootAdaptor::Quit() {
  service.Quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* owner) : QDBusAbstractAdaptor(owner), service(*owner) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
  return service.PlaybackStatus();
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
  return service.Metadata();
}

qlonglong MprisPlayerAdaptor::Position() const {
  return service.Position();
}

double MprisPlayerAdaptor::Volume() const {
  return service.Volume();
}

void MprisPlayerAdaptor::SetVolume(double gain) {
  service.SetVolume(gain);
}

double MprisPlayerAdaptor::Rate() const {
  return service.Rate();
}

void MprisPlayerAdaptor::SetRate(double rate) {
  service.SetRate(rate);
}

double MprisPlayerAdaptor::MinimumRate() const {
  return service.MinimumRate();
}

double MprisPlayerAdaptor::MaximumRate() const {
  return service.MaximumRate();
}

bool MprisPlayerAdaptor::CanSeek() const {
  return service.CanSeek();
}

void MprisPlayerAdaptor::Next() {
  service.Next();
}

void MprisPlayerAdaptor::Previous() {
  service.Previous();
}

void MprisPlayerAdaptor::Pause() {
  service.Pause();
}

void MprisPlayerAdaptor::PlayPause() {
  service.PlayPause();
}

void MprisPlayerAdaptor::Stop() {
  service.Stop();
}

void MprisPlayerAdaptor::Play() {
  service.Play();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
  service.Seek(Offset);
}

// The track id goes along with the position, because only the service can tell whether it still
// names the current track.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  service.SetPosition(TrackId, Position);
}
