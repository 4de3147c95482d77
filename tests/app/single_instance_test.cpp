// One program per settings store over a real, private D-Bus daemon: a later program on the
// same store hands its book to the first and is told to end; another store runs beside it;
// no bus leaves the decision to the store's lock. The later program runs on a thread of its
// own, as its blocking call would otherwise wait on the very loop that is to answer it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include "app/single_instance.h"
#include "temp_folder.h"

namespace {

const QString kObjectPath = QStringLiteral("/org/parlavoz/Parlavoz");
const QString kInterface = QStringLiteral("org.parlavoz.Parlavoz");

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A session bus of the test's own, ended by its process. Its socket lies in a folder of its own
// too: a killed daemon leaves its socket behind.
class PrivateBus {
 public:
  PrivateBus() {
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--address=unix:dir=") + QString::fromStdString(socketFolder.Path())});
    if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000))
      address = QString::fromUtf8(daemon.readLine()).trimmed();
  }
  ~PrivateBus() {
    for (const QString& name : names) QDBusConnection::disconnectFromBus(name);
    daemon.kill();
    daemon.waitForFinished(5000);
  }
  // A connection of its own, as another program has.
  QDBusConnection Connect(const QString& name) {
    names << name;
    return QDBusConnection::connectToBus(address, name);
  }

  QString address;

 private:
  TempFolder socketFolder;
  QProcess daemon;
  QStringList names;
};

// The later program: its own object, connection and thread.
InstanceClaim ClaimFromAnotherThread(PrivateBus& bus, const QString& connectionName, const std::string& store,
                                     const QByteArray& book) {
  std::promise<InstanceClaim> claim;
  std::future<InstanceClaim> result = claim.get_future();
  const QDBusConnection connection = bus.Connect(connectionName);
  std::thread later([&] {
    SingleInstance instance(store);
    claim.set_value(instance.Claim(connection, book));
  });
  while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  later.join();
  return result.get();
}

// Runs the loop until count books have arrived or a while has passed.
void WaitForBooks(const std::vector<std::string>& books, std::size_t count) {
  QElapsedTimer timer;
  timer.start();
  while (books.size() < count && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start"; }

  TempFolder temp;
  PrivateBus bus;
};

TEST_F(SingleInstanceTest, ALaterProgramOnTheStoreHandsItsBookOverAndEnds) {
  const std::string store = temp.Path() + "/parlavoz";
  SingleInstance first(store);
  ASSERT_EQ(first.Claim(bus.Connect(QStringLiteral("first")), {}), InstanceClaim::kClaimed);
  std::vector<std::string> books;
  first.Serve([&books](const std::string& book) { books.push_back(book); });

  // Any bytes a file name may hold arrive as they were sent: Latin-1 «ñ», a space, a colon
  // and what would be a URI's or a shell's syntax.
  const std::vector<std::string> handed{temp.Path() +
                                            "/Espa\xf1"
                                            "a: libro 1",
                                        "/tmp/file:%2e%2e/$(echo x);ncc.html", ""};
  for (std::size_t i = 0; i < handed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ClaimFromAnotherThread(bus, QStringLiteral("later%1").arg(i), store, Bytes(handed[i])),
              InstanceClaim::kHandedOver);
    WaitForBooks(books, i + 1);
  }
  EXPECT_EQ(books, handed);
}

TEST_F(SingleInstanceTest, OnlyAnAbsolutePathIsOpenedTheRestOnlyBringsTheWindowUp) {
  const std::string store = temp.Path() + "/parlavoz";
  SingleInstance first(store);
  ASSERT_EQ(first.Claim(bus.Connect(QStringLiteral("first")), {}), InstanceClaim::kClaimed);
  std::vector<std::string> books;
  first.Serve([&books](const std::string& book) { books.push_back(book); });
  QDBusConnection caller = bus.Connect(QStringLiteral("caller"));
  const std::vector<QByteArray> sent{QByteArrayLiteral("libro/ncc.html"),
                                     QByteArrayLiteral("file:///tmp/libro"),
                                     QByteArray("/tmp/libro\0/ncc.html", 20)};
  for (const QByteArray& path : sent) {
    QDBusMessage call = QDBusMessage::createMethodCall(InstanceBusName(store), kObjectPath, kInterface,
                                                       QStringLiteral("Open"));
    call << path;
    caller.send(call);
  }
  WaitForBooks(books, sent.size());
  EXPECT_EQ(books, std::vector<std::string>(sent.size(), std::string()));
}

TEST_F(SingleInstanceTest, ABookHandedBeforeTheWindowServesWaitsForIt) {
  const std::string store = temp.Path() + "/parlavoz";
  SingleInstance first(store);
  ASSERT_EQ(first.Claim(bus.Connect(QStringLiteral("first")), {}), InstanceClaim::kClaimed);
  ASSERT_EQ(ClaimFromAnotherThread(bus, QStringLiteral("later"), store, QByteArrayLiteral("/tmp/libro")),
            InstanceClaim::kHandedOver);
  QCoreApplication::processEvents();
  std::vector<std::string> books;
  first.Serve([&books](const std::string& book) { books.push_back(book); });
  EXPECT_EQ(books, std::vector<std::string>{"/tmp/libro"});
}

TEST_F(SingleInstanceTest, EachStoreHasItsOwnProgramAndAGoneOneLeavesItsStoreFree) {
  auto first = std::make_unique<SingleInstance>(temp.Path() + "/a/parlavoz");
  ASSERT_EQ(first->Claim(bus.Connect(QStringLiteral("first")), {}), InstanceClaim::kClaimed);
  SingleInstance otherStore(temp.Path() + "/b/parlavoz");
  EXPECT_EQ(otherStore.Claim(bus.Connect(QStringLiteral("other")), {}), InstanceClaim::kClaimed);
  first.reset();
  SingleInstance next(temp.Path() + "/a/parlavoz");
  EXPECT_EQ(next.Claim(bus.Connect(QStringLiteral("next")), {}), InstanceClaim::kClaimed);
}

TEST_F(SingleInstanceTest, WithoutABusTheStoresLockDecides) {
  SingleInstance instance(temp.Path() + "/parlavoz");
  const QDBusConnection none = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=") + QString::fromStdString(temp.Path()) + QStringLiteral("/no-bus"),
      QStringLiteral("none"));
  EXPECT_EQ(instance.Claim(none, {}), InstanceClaim::kUnclaimed);
  QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

TEST(InstanceBusNameTest, AValidBusNameThatFollowsTheFolderNotItsSpelling) {
  TempFolder temp;
  const std::string store = temp.Path() + "/config/parlavoz";
  std::filesystem::create_directories(store);
  std::filesystem::create_directory_symlink(temp.Path() + "/config", temp.Path() + "/link");
  const std::regex valid(R"([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)+)");
  const std::vector<std::string> folders{store,
                                         temp.Path() + "/config/./parlavoz",
                                         temp.Path() + "/link/parlavoz",
                                         temp.Path() +
                                             "/Espa\xf1"
                                             "a y m\xc3\xa1s/parlavoz",
                                         "/" + std::string(300, 'x'),
                                         ""};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const std::string name = InstanceBusName(folder).toStdString();
    EXPECT_TRUE(std::regex_match(name, valid)) << name;
    EXPECT_LE(name.size(), 255u);
  }
  EXPECT_EQ(InstanceBusName(folders[1]), InstanceBusName(store));
  EXPECT_EQ(InstanceBusName(folders[2]), InstanceBusName(store));
  EXPECT_NE(InstanceBusName(folders[3]), InstanceBusName(store));
}

TEST(HandedBookPathTest, TheArgumentIsTakenFromThisProgramsWorkingFolder) {
  const std::string here = std::filesystem::current_path().string();
  const std::vector<std::pair<std::string, std::string>> cases{
      {"libro", here + "/libro"},
      {"../otro libro/ncc.html", here + "/../otro libro/ncc.html"},
      {"/media/disco/ncc.html", "/media/disco/ncc.html"},
      {"", ""}};
  for (const auto& [argument, path] : cases) EXPECT_EQ(HandedBookPath(argument), Bytes(path)) << argument;
}

}  // namespace
