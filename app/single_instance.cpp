#include "app/single_instance.h"

#include <filesystem>
#include <system_error>

#include <QtCore/QCryptographicHash>
#include <QtCore/QLoggingCategory>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

Q_LOGGING_CATEGORY(instanceLog, "parlavoz.instance")

namespace {

const QString kBusNamePrefix = QStringLiteral("org.parlavoz.Parlavoz.Store_");
const QString kObjectPath = QStringLiteral("/org/parlavoz/Parlavoz");
const QString kInterface = QStringLiteral("org.parlavoz.Parlavoz");
// A running program answers from its event loop at once; one that does not within this time
// is stuck, and the store's lock turns the later program away.
constexpr int kHandoverTimeoutMs = 10000;

}  // namespace

QString InstanceBusName(const std::string& storeFolder) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::weakly_canonical(storeFolder, error);
  if (error) folder = storeFolder;
  const std::string key = folder.string();
  const QByteArray digest = QCryptographicHash::hash(
      QByteArray(key.data(), static_cast<qsizetype>(key.size())), QCryptographicHash::Sha256);
  // Bus name elements allow letters, digits and underscores only: the folder goes in as a hash.
  return kBusNamePrefix + QString::fromLatin1(digest.left(8).toHex());
}

QByteArray HandedBookPath(const std::string& argument) {
  if (argument.empty()) return {};
  std::error_code error;
  const std::string path = std::filesystem::absolute(argument, error).string();
  if (error) return {};
  return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

SingleInstance::SingleInstance(const std::string& storeFolder) : busName(InstanceBusName(storeFolder)) {}

SingleInstance::~SingleInstance() {
  if (!connection) return;
  connection->unregisterService(busName);
  connection->unregisterObject(kObjectPath);
}

InstanceClaim SingleInstance::Claim(QDBusConnection bus, const QByteArray& book) {
  if (!bus.isConnected()) {
    qCInfo(instanceLog).noquote()
        << "no D-Bus session bus; the settings store's lock keeps it to one program:"
        << bus.lastError().message();
    return InstanceClaim::kUnclaimed;
  }
  // Exported before the name is taken, so that a call right after the claim finds it.
  if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
    qCWarning(instanceLog).noquote() << "the program's object could not be exported:"
                                     << bus.lastError().message();
    return InstanceClaim::kUnclaimed;
  }
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed = bus.interface()->registerService(
      busName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
  if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered) {
    connection = bus;
    return InstanceClaim::kClaimed;
  }
  bus.unregisterObject(kObjectPath);
  if (!claimed.isValid()) {
    qCWarning(instanceLog).noquote() << "the bus name" << busName
                                     << "could not be asked for:" << claimed.error().message();
    return InstanceClaim::kUnclaimed;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(busName, kObjectPath, kInterface, QStringLiteral("Open"));
  call << book;
  const QDBusMessage answer = bus.call(call, QDBus::Block, kHandoverTimeoutMs);
  if (answer.type() == QDBusMessage::ReplyMessage) return InstanceClaim::kHandedOver;
  qCWarning(instanceLog).noquote()
      << "the program already running on this settings store did not take the book:" << answer.errorMessage();
  return InstanceClaim::kUnclaimed;
}

void SingleInstance::Serve(std::function<void(const std::string&)> onHanded) {
  handler = std::move(onHanded);
  if (!waiting) return;
  std::string book = std::move(*waiting);
  waiting.reset();
  Deliver(book);
}

void SingleInstance::Open(const QByteArray& book) {
  std::string path(book.constData(), static_cast<std::size_t>(book.size()));
  // The later program resolved the path; anything else on the bus only brings the window up.
  if (path.find('\0') != std::string::npos || (!path.empty() && path.front() != '/')) {
    qCWarning(instanceLog) << "a book handed over without an absolute path was left unopened";
    path.clear();
  }
  qCInfo(instanceLog).noquote() << "handed over by a later program:"
                                << (path.empty() ? QStringLiteral("no book") : QString::fromLocal8Bit(book));
  // After the reply has left, and after whatever the event loop already holds (the start-up).
  QMetaObject::invokeMethod(
      this, [this, path] { Deliver(path); }, Qt::QueuedConnection);
}

void SingleInstance::Deliver(const std::string& book) {
  if (handler) {
    handler(book);
  } else {
    waiting = book;
  }
}
