// One program per settings store on a session bus. The first program started on a store
// claims a bus name made from the store's folder; one started later on the same store hands
// its book (or none) to it over the bus and ends. Two stores give two names, so programs
// with different configuration folders run side by side. UI thread only, after the
// QApplication.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

enum class InstanceClaim {
  // This program serves the store; books handed to it reach Serve's handler.
  kClaimed,
  // The program that serves the store has the book: this one ends.
  kHandedOver,
  // No session bus, or the name's holder did not answer: the store's lock decides.
  kUnclaimed,
};

// The same name for every spelling of the folder's path (symbolic links resolved).
QString InstanceBusName(const std::string& storeFolder);
// The start argument as the program running on the store is to find it: made absolute against
// this program's working folder, its bytes kept. Empty for an empty argument.
QByteArray HandedBookPath(const std::string& argument);

class SingleInstance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.parlavoz.Parlavoz")

 public:
  explicit SingleInstance(const std::string& storeFolder);
  ~SingleInstance() override;

  // Takes the store's name, not queueing for it; when another program holds it, hands it
  // book, an absolute path or empty for none, and waits for its answer.
  InstanceClaim Claim(QDBusConnection bus, const QByteArray& book);
  // Where the books handed over go, from the event loop: an absolute path, or empty when the
  // later program named none. One handed before this is set waits for it.
  void Serve(std::function<void(const std::string&)> onHanded);

 public slots:
  // The bus method Open(ay): the path's bytes as the later program resolved them, taken as a
  // local path whatever they hold. It answers at once; the book is opened afterwards.
  Q_SCRIPTABLE void Open(const QByteArray& book);

 private:
  void Deliver(const std::string& book);

  QString busName;
  std::optional<QDBusConnection> connection;
  std::function<void(const std::string&)> handler;
  std::optional<std::string> waiting;
};
