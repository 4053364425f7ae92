// The desktop's doors on a real, private session bus: another program calls the player's MPRIS
// and hand-over interfaces over its own connection, the player being the main window on a scripted
// device. What such a caller may send is checked at these doors.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>

#include "app/window_commands.h"
#include "desktop/bus_link.h"
#include "desktop/mpris.h"
#include "desktop/single_instance.h"
#include "desktop/track_metadata.h"
#include "playback_fixture.h"
#include "support/child_process.h"
#include "support/media_maker.h"

namespace ksr::test {

// The signals another program receives from the player's object, in order.
class SignalLog : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival. The tests empty it directly before a step, so that what is found
    // afterwards was caused by that step.
    std::vector<QDBusMessage> seen;
    // Returns copies, so a result stays valid when the log grows or is emptied. It is empty while
    // no such signal has come, so a test waits with Until() before it takes an element by index.
    std::vector<QDBusMessage> Named(const QString& member) const {
        std::vector<QDBusMessage> found;
        for (const QDBusMessage& m : seen)
            if (m.member() == member) found.push_back(m);
        return found;
    }
public slots:
    // Takes the whole message instead of unpacked arguments, because the signals connected to it
    // by Listen() carry different ones.
    void Take(const QDBusMessage& m) { seen.push_back(m); }
};

namespace {

const QString kMprisService = QStringLiteral("org.mpris.MediaPlayer2.ksr3_1");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");

// One bus daemon for the whole program: Qt's session connection is made once per process.
class PrivateBus {
public:
    // Made at the first call, which is the first test's SetUp(), and then shared by the tests that
    // follow. That call has to come before anything connects to the session bus.
    static PrivateBus& Get() {
        static PrivateBus bus;
        return bus;
    }
    // Also called after Stop(), with the same address, so that a connection being made again finds
    // the new daemon where the old one was.
    void Start() {
        pid_ = SpawnChild({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_},
                          {"PATH=/usr/bin:/bin"}, -1);
        struct stat st;
        // The socket's file shows that the daemon has come up. 500 tries of 10 ms give it at most
        // about 5 seconds; after that the function returns anyway, and a missing bus shows when a
        // client fails to connect.
        for (int i = 0; i < 500 && ::stat(socket_.c_str(), &st) != 0; ++i) ::usleep(10'000);
    }
    // Removing the socket's file matters for the next Start(): its loop waits for that file to
    // exist, and a stale one would end the wait before the new daemon listens.
    void Stop() {
        EndChild(pid_, SIGTERM);
        ::unlink(socket_.c_str());
    }

private:
    PrivateBus() : socket_(dir_.filePath(QStringLiteral("bus")).toStdString()), address_("unix:path=" + socket_) {
        // Qt reads this variable when it connects to the session bus, so it is set before any
        // connection is made. Otherwise the test would talk to the bus of the user's desktop.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(address_));
        Start();
    }
    // Declared before the two strings because members are initialised in the order of declaration
    // and the socket's path lies in this directory.
    QTemporaryDir dir_;
    std::string socket_, address_;
    pid_t pid_ = -1;
};

// What the player announces of its Player interface's properties.
class ChangesHeard : public QObject {
    Q_OBJECT
public:
    // The metadata last announced, empty until the first announcement.
    QVariantMap metadata;
public slots:
    // The interface's name and the list of invalidated properties are not looked at. A change that
    // does not include Metadata leaves the map as it was.
    void Heard(const QString&, const QVariantMap& changed, const QStringList&) {
        const auto it = changed.find(QStringLiteral("Metadata"));
        if (it == changed.end()) return;
        metadata.clear();
        // A map nested in a variant arrives still packed, as a QDBusArgument, and has to be
        // unpacked by hand.
        it->value<QDBusArgument>() >> metadata;
    }
};

// Plays both sides in one process and one thread: the player's doors, and a client with a bus
// connection of its own. Nothing is answered unless the event loop runs, so each helper that
// expects a reply or a change runs it while waiting. The tests choose between Claim() and
// Publish() according to whether the window should already be attached.
class DesktopBusTest : public PlaybackFixture {
protected:
    void SetUp() override {
        // Comes first, since the bus address must be in the environment before the player or the
        // client connects.
        PrivateBus::Get();
        // Makes the list of byte arrays known to Qt's D-Bus marshalling; HandOver() sends its
        // paths in that type.
        qDBusRegisterMetaType<QList<QByteArray>>();
        PlaybackFixture::SetUp();
        StartPlayer();
        commands = std::make_unique<WindowCommands>(&form());
        instance = std::make_unique<SingleInstance>();
        // Is given pointers to the commands and to the instance's requests, so both are made
        // before it and outlive it in TearDown().
        mpris = std::make_unique<Mpris>(commands.get(), &instance->Requests());
        // A connection under its own name is separate from the player's, so calls really pass
        // through the daemon as another program's would.
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client")));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override {
        // Releases the name "client", so that the next test's SetUp() gets a new connection under
        // it and not this one.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        // The reverse of the order of making: the object that holds pointers to the other two goes
        // first.
        mpris.reset();
        instance.reset();
        commands.reset();
        PlaybackFixture::TearDown();
    }
    // Takes the role of the first instance without attaching the window's commands. Tests of
    // requests that come before the window is ready stop here.
    void Claim() {
        instance->Claim({}, false, false);
        ASSERT_EQ(instance->Settle(nullptr), SingleInstance::Role::First);
    }
    // The usual starting state: the role claimed, the commands attached, the MPRIS object on the
    // bus.
    void Publish() {
        Claim();
        instance->Attach(commands.get());
        ASSERT_TRUE(mpris->Publish());
    }
    // Runs the event loop in short turns until the condition holds or the limit passes. The
    // condition is tested once more at the end, so one that came true in the last turn still
    // counts.
    bool Until(const std::function<bool()>& done, int limitMs = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < limitMs) ProcessEvents(5);
        return done();
    }
    // A call from the other program, answered while this loop runs the player.
    QDBusMessage Call(const QDBusMessage& m) {
        // Must not be a blocking call: the player that has to answer runs in this same thread, and
        // both would wait for each other. If no answer comes within Until()'s 5 seconds, the reply
        // is a message of type InvalidMessage.
        QDBusPendingCall pending = client->asyncCall(m);
        Until([&] { return pending.isFinished(); });
        return pending.reply();
    }
    // The signature of the call follows the types held in the variants, so an argument must have
    // exactly the type the interface declares: the position of SetPosition is a qlonglong, not an
    // int.
    QDBusMessage PlayerCall(const QString& method, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kMprisService, kMprisPath, kPlayer, method);
        m.setArguments(args);
        return Call(m);
    }
    // The arguments are interface and property name for Get, and for Set also the new value
    // wrapped in a QDBusVariant.
    QDBusMessage GetOrSet(const QString& member, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kMprisService, kMprisPath,
                                                        QStringLiteral("org.freedesktop.DBus.Properties"), member);
        m.setArguments(args);
        return Call(m);
    }
    QVariant Get(const QString& name, const QString& interface = kPlayer) {
        // The value comes inside a D-Bus variant, hence the two steps of unwrapping. A failed read
        // gives an invalid QVariant, which then reads as false or as an empty string; use
        // GetOrSet() where the error itself matters.
        return GetOrSet(QStringLiteral("Get"), {interface, name}).arguments().value(0).value<QDBusVariant>().variant();
    }
    QDBusMessage TrackListCall(const QString& method, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kMprisService, kMprisPath, kTrackList, method);
        m.setArguments(args);
        return Call(m);
    }
    // An array of object paths arrives packed like the metadata map, so it too is unpacked with
    // the stream operator.
    QList<QDBusObjectPath> Tracks() {
        QList<QDBusObjectPath> tracks;
        Get(QStringLiteral("Tracks"), kTrackList).value<QDBusArgument>() >> tracks;
        return tracks;
    }
    // The ids taken straight from the list without the bus, as the expected value for what
    // Tracks() reads through it.
    QList<QDBusObjectPath> EntryIds() {
        QList<QDBusObjectPath> ids;
        for (quint64 id : form().Entries.Ids()) ids.append(EntryTrackId(id));
        return ids;
    }
    // Has to be called before the change under test, as signals sent earlier are not delivered
    // later. The empty service name accepts any sender on that object path.
    void Listen(SignalLog& log) {
        for (const char* member : {"TrackAdded", "TrackRemoved", "TrackListReplaced"})
            ASSERT_TRUE(client->connect(QString(), kMprisPath, kTrackList, QString::fromLatin1(member), &log, SLOT(Take(QDBusMessage))));
        ASSERT_TRUE(client->connect(QString(), kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("PropertiesChanged"), &log, SLOT(Take(QDBusMessage))));
    }
    QVariantMap Metadata() {
        QVariantMap map;
        Get(QStringLiteral("Metadata")).value<QDBusArgument>() >> map;
        return map;
    }
    // Only builds the message, so that a test can send it and go on with asyncCall(), or wait for
    // the answer with Call(). The paths travel as bytes, since a file name need not be valid text
    // in any encoding.
    QDBusMessage HandOver(const QList<QByteArray>& paths) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.ksr3_1.ksr"), QStringLiteral("/org/ksr3_1/ksr"),
                                                        QStringLiteral("org.ksr3_1.ksr.Instance"), QStringLiteral("Open"));
        m << QVariant::fromValue(paths) << false;
        return m;
    }
    // The file exists twice: on disk, where a request's path can be found, and in the scripted
    // device, which can then play it. The result is the encoded path, the form in which the list
    // and the device are compared.
    QByteArray MakeFile(const char* name) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        std::ofstream(path.toStdString()) << "x";
        device.media[QFile::encodeName(path)].length = 4000;
        return QFile::encodeName(path);
    }
    // rfind with start 0 can match only at the beginning, so this counts log lines that start with
    // "Open " and not those that merely contain it.
    int Opens() const { return int(std::count_if(device.log.begin(), device.log.end(), [](const std::string& l) { return l.rfind("Open ", 0) == 0; })); }

    std::unique_ptr<WindowCommands> commands;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<Mpris> mpris;
    std::unique_ptr<QDBusConnection> client;
};

TEST_F(DesktopBusTest, SetPositionMovesOnlyWithinTheCurrentTrack) {
    Publish();
    AddEntries({{"/m/a.mp3", 5000}, {"/m/b.mp3", 6000}});
    PlayEntry(1);
    const QDBusObjectPath current = EntryTrackId(form().Entries.IdAt(1));
    const QDBusObjectPath other = EntryTrackId(form().Entries.IdAt(0));
    struct Case { QDBusObjectPath track; qlonglong us; int expectedMs; };
    // The playing track lasts 6000 ms and the bus counts in microseconds. 6'000'001 is one past
    // the end and is ignored, while 6'000'000 is the end itself and is allowed. -1 is ignored too,
    // as is a position that would be valid but names the other track. 2'500'000 us becomes 2500
    // ms.
    for (const Case& c : {Case{current, 6'000'001, 0}, Case{current, -1, 0}, Case{other, 2'000'000, 0},
                          Case{current, 2'500'000, 2500}, Case{current, 6'000'000, 6000}}) {
        // Back to 0 before each case, so that an ignored request shows as 0 and not as the
        // position left by the case before.
        device.SetPosition(0);
        PlayerCall(QStringLiteral("SetPosition"), {QVariant::fromValue(c.track), c.us});
        ProcessEvents();
        EXPECT_EQ(device.Position(), c.expectedMs) << c.track.path().toStdString() << " at " << c.us << " us";
    }
}

TEST_F(DesktopBusTest, AVolumeThatIsNoNumberChangesNothing) {
    Publish();
    commands->SetVolume(0.5);
    struct Case { double asked; double expected; };
    // A number out of range is brought to the nearest end, -0.5 to 0 and 7.0 to 1. NaN compares
    // false with everything, so a range check alone need not catch it; it has to leave the 0.5 in
    // place.
    for (const Case& c : {Case{std::nan(""), 0.5}, Case{-0.5, 0.0}, Case{7.0, 1.0}, Case{0.25, 0.25}}) {
        GetOrSet(QStringLiteral("Set"), {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(c.asked))});
        EXPECT_NEAR(commands->Volume(), c.expected, 1e-4) << "asked " << c.asked;
        // Each case starts from 0.5, a value that only the NaN case expects to find again.
        commands->SetVolume(0.5);
    }
}

TEST_F(DesktopBusTest, TheTracksUrlCarriesTheFileNamesBytes) {
    Publish();
    // The expected address of a file given by a relative name: the current directory is put before
    // it, with its slashes left unescaped.
    const QByteArray cwd = QFile::encodeName(QDir::currentPath());
    struct Case { QByteArray path; QString url; };
    // These four bytes are not valid UTF-8. Each must appear as its own escape, %D2%F0%E5%EA; a
    // detour through text would replace them and the address would name no file. The third case
    // has bytes that are valid UTF-8 and are escaped in the same way.
    for (const Case& c : {Case{"/m/\xD2\xF0\xE5\xEA.mp3", QStringLiteral("file:///m/%D2%F0%E5%EA.mp3")},
                          Case{"/m/a b%#?.mp3", QStringLiteral("file:///m/a%20b%25%23%3F.mp3")},
                          Case{"/m/\xD0\x9C.mp3", QStringLiteral("file:///m/%D0%9C.mp3")},
                          Case{"bare.mp3", QStringLiteral("file://") + QString::fromLatin1(cwd.toPercentEncoding("/")) +
                                               QStringLiteral("/bare.mp3")}}) {
        // The list is emptied so that the entry added next is at index 0, the one that is played.
        form().Entries.Clear();
        AddEntries({{c.path, 3000}});
        PlayEntry(0);
        EXPECT_EQ(Metadata().value(QStringLiteral("xesam:url")).toString().toStdString(), c.url.toStdString());
    }
}

TEST_F(DesktopBusTest, TheTagsOfThePlayingEntryArriveInItsMetadataAndRowTooltip) {
    Publish();
    const std::string dir = scratch.path().toStdString();
    MakeTone(dir + "/in.wav", AudioFormat::Wav, 440, 0.3);
    ASSERT_EQ(RunCommand({"convert", "-size", "4x4", "xc:blue", dir + "/blue.png"}), 0);
    // The frames TPOS and TPE2 are passed raw; they are checked below as the disc number and the
    // album's artist. The test needs the convert and lame programs, and a missing one fails it
    // here.
    ASSERT_EQ(RunCommand({"env", "LANG=C.UTF-8", "lame", "--silent", "--id3v2-only", "--id3v2-utf16", "--tt", "Песня", "--ta", "Группа",
                          "--tl", "Альбом", "--tn", "7", "--ty", "2004", "--tg", "Rock", "--tv", "TPOS=1", "--tv", "TPE2=Разные",
                          "--ti", dir + "/blue.png", dir + "/in.wav", dir + "/tagged.mp3"}),
              0);
    MakeTone(dir + "/plain.mp3", AudioFormat::Mp3Cbr, 440, 0.3);
    const QByteArray tagged = QFile::encodeName(scratch.filePath(QStringLiteral("tagged.mp3")));
    const QByteArray plain = QFile::encodeName(scratch.filePath(QStringLiteral("plain.mp3")));
    ChangesHeard heard;
    // Connected before the entry is played, so that the announcement cannot be missed.
    ASSERT_TRUE(client->connect(QString(), kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("PropertiesChanged"), &heard, SLOT(Heard(QString, QVariantMap, QStringList))));
    AddEntries({{plain, 3000}, {tagged, 3000}});
    // Taken before the tags are read, to show later that they do not change the row's text.
    const QString shownBefore = form().Entries.data(form().Entries.index(1), Qt::DisplayRole).toString();
    PlayEntry(1);
    // Announced by the player when the tags come, without being asked.
    ASSERT_TRUE(Until([&] { return heard.metadata.contains(QStringLiteral("xesam:artist")); }));
    // What was announced and what is read on request must be the same map, or a listener and a
    // poller would show different things.
    EXPECT_EQ(heard.metadata, Metadata());
    const QVariantMap m = Metadata();
    EXPECT_EQ(m.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Песня"));
    EXPECT_EQ(m.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Группа")});
    EXPECT_EQ(m.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Альбом"));
    EXPECT_EQ(m.value(QStringLiteral("xesam:albumArtist")).toStringList(), QStringList{QStringLiteral("Разные")});
    EXPECT_EQ(m.value(QStringLiteral("xesam:trackNumber")).toInt(), 7);
    EXPECT_EQ(m.value(QStringLiteral("xesam:discNumber")).toInt(), 1);
    EXPECT_EQ(m.value(QStringLiteral("xesam:genre")).toStringList(), QStringList{QStringLiteral("Rock")});
    EXPECT_EQ(m.value(QStringLiteral("xesam:contentCreated")).toString(), QStringLiteral("2004"));
    // The cover is a file of the user's cache, with the picture's own bytes.
    const QUrl art(m.value(QStringLiteral("mpris:artUrl")).toString());
    ASSERT_TRUE(art.isLocalFile());
    EXPECT_TRUE(art.toLocalFile().startsWith(config.path() + QStringLiteral("/cache/ksr3.1/covers/")));
    QFile cover(art.toLocalFile()), png(scratch.filePath(QStringLiteral("blue.png")));
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly) && png.open(QIODevice::ReadOnly));
    EXPECT_EQ(cover.readAll(), png.readAll());
    // The row says who and what; the window itself keeps the file's name.
    EXPECT_EQ(form().Entries.data(form().Entries.index(1), Qt::ToolTipRole).toString(), QStringLiteral("Группа — Песня (Альбом)"));
    EXPECT_EQ(form().Entries.data(form().Entries.index(1), Qt::DisplayRole).toString(), shownBefore);
    // A file without tags: its name is the title, and nothing is made up.
    PlayEntry(0);
    // The pointer is set once the file has been read for tags, even if it has none. Without this
    // wait the missing artist below would prove nothing, as the tags might still be on their way.
    ASSERT_TRUE(Until([&] { return form().Entries.At(0).tags != nullptr; }));
    const QVariantMap untagged = Metadata();
    EXPECT_EQ(untagged.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("plain.mp3"));
    EXPECT_FALSE(untagged.contains(QStringLiteral("xesam:artist")));
    EXPECT_FALSE(untagged.contains(QStringLiteral("mpris:artUrl")));
    // Either no tooltip value or an empty string will do.
    EXPECT_FALSE(form().Entries.data(form().Entries.index(0), Qt::ToolTipRole).isValid() &&
                 !form().Entries.data(form().Entries.index(0), Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(DesktopBusTest, AHandOverDuringTheWindowsMakingWaitsForItAndIsThenTaken) {
    Claim();
    const QByteArray song = MakeFile("song.mp3");
    QDBusPendingCall pending = client->asyncCall(HandOver({song}));
    // Leaves time for the call to arrive and for a premature answer to come back, which the next
    // check would then see.
    ProcessEvents(300);
    EXPECT_FALSE(pending.isFinished()) << "answered before the player could take it";
    EXPECT_EQ(form().ListBox2->Count(), 0);
    instance->Attach(commands.get());
    ASSERT_TRUE(Until([&] { return pending.isFinished(); }));
    EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage) << pending.reply().errorMessage().toStdString();
    // The answer lists what could not be taken; an empty list means that the file was accepted.
    EXPECT_TRUE(pending.reply().arguments().value(0).toStringList().isEmpty());
    ASSERT_TRUE(Until([&] { return device.FileName() == song; }));
    EXPECT_EQ(form().ListBox2->Items(), std::vector<QByteArray>{song});
}

TEST_F(DesktopBusTest, AHandOverGoesBeforeOpenUriRequestsNotYetTaken) {
    // A second launch waits for its answer only so long; an applet's OpenUri was answered at once.
    Claim();
    // The MPRIS object is published while no commands are attached, so OpenUri calls have to be
    // kept until Attach().
    ASSERT_TRUE(mpris->Publish());
    const QByteArray opened[] = {MakeFile("u1.mp3"), MakeFile("u2.mp3")};
    for (const QByteArray& f : opened) {
        const QDBusMessage r = PlayerCall(QStringLiteral("OpenUri"), {QString::fromLatin1("file://" + f)});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << "answered before the window is made";
    }
    const QByteArray handed = MakeFile("h.mp3");
    QDBusPendingCall pending = client->asyncCall(HandOver({handed}));
    // Lets the hand-over reach the player before the commands are attached; otherwise the test
    // would not show which of the waiting requests goes first.
    ProcessEvents(100);
    instance->Attach(commands.get());
    ASSERT_TRUE(Until([&] { return pending.isFinished() && form().ListBox2->Count() == 3; }));
    EXPECT_EQ(form().ListBox2->Items(), (std::vector<QByteArray>{handed, opened[0], opened[1]}));
    ASSERT_TRUE(Until([&] { return !device.FileName().isEmpty(); }));
    // Time for a wrong later start to show itself, since the check is about the file that stays
    // open and not the one opened first.
    ProcessEvents(400);
    EXPECT_EQ(device.FileName(), handed) << "the request that came last starts, though taken first";
}

TEST_F(DesktopBusTest, AFloodOfOpenUriIsAnsweredAndOnlyTheLatestStarts) {
    Publish();
    const QByteArray files[] = {MakeFile("a.mp3"), MakeFile("b.mp3"), MakeFile("c.mp3")};
    constexpr int kCalls = 300;
    std::vector<QDBusPendingCall> calls;
    // The calls are all sent before the loop runs again, so they reach the player as one burst.
    for (int i = 0; i < kCalls; ++i) {
        QDBusMessage m = QDBusMessage::createMethodCall(kMprisService, kMprisPath, kPlayer, QStringLiteral("OpenUri"));
        m << QString::fromLatin1("file://" + files[i % 3]);
        calls.push_back(client->asyncCall(m));
    }
    // Read on the way: the player answers while the flood is taken.
    const QDBusPendingCall probe = client->asyncCall(QDBusMessage::createMethodCall(
        kMprisService, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
                                                         << kPlayer << QStringLiteral("PlaybackStatus"));
    ASSERT_TRUE(Until([&] { return std::all_of(calls.begin(), calls.end(), [](auto& c) { return c.isFinished(); }); }));
    ASSERT_TRUE(Until([&] { return probe.isFinished(); }));
    EXPECT_EQ(probe.reply().type(), QDBusMessage::ReplyMessage);
    for (auto& c : calls) ASSERT_EQ(c.reply().type(), QDBusMessage::ReplyMessage) << c.reply().errorMessage().toStdString();
    ASSERT_TRUE(Until([&] { return !device.FileName().isEmpty(); }));
    ProcessEvents(600);
    // Files given again are not merged: the 300 calls name three files, and each is in the list
    // 100 times.
    EXPECT_EQ(form().ListBox2->Count(), kCalls) << "every file joins the playlist";
    // The last call has index 299, and 299 % 3 is 2, so the third file must be playing.
    EXPECT_EQ(device.FileName(), files[(kCalls - 1) % 3]);
    EXPECT_EQ(Selected(), kCalls - 1);
    // One start for the burst; a second only if the bus paused mid-way on a loaded machine.
    EXPECT_LE(Opens(), 5) << "starts that a later request replaced were made anyway";
}

TEST_F(DesktopBusTest, RepliesAndReportsOfHugeRequestsAreBounded) {
    Publish();
    QList<QByteArray> missing;
    for (int i = 0; i < 5000; ++i) missing << "/nowhere/" + QByteArray::number(i) + ".mp3";
    // Put first so that its report is among the lines returned in full count. One path component
    // of 100'000 letters is longer than a file system accepts, which gives a different error from
    // the other, merely missing files.
    missing.prepend("/nowhere/" + QByteArray(100'000, 'n') + ".mp3");
    const QDBusMessage handed = Call(HandOver(missing));
    ASSERT_EQ(handed.type(), QDBusMessage::ReplyMessage) << handed.errorMessage().toStdString();
    const QStringList lines = handed.arguments().value(0).toStringList();
    // 5001 paths fail: the 5000 numbered ones and the long one. 20 are reported one by one and the
    // last line counts the rest, 5001 - 20 = 4981.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.last().toStdString(), "... и ещё сообщений: 4981");
    EXPECT_TRUE(lines[0].startsWith("Cannot open file \"/nowhere/nnn")) << lines[0].left(80).toStdString();
    // Together with the check of the beginning and the limit of 300 characters, this shows that a
    // long line is shortened in the middle: the file's ending and the reason remain readable.
    EXPECT_TRUE(lines[0].endsWith("nnn.mp3\". File name too long")) << lines[0].right(80).toStdString();
    for (const QString& l : lines) EXPECT_LT(l.size(), 300) << l.left(80).toStdString();

    // An address of more than a million characters: the refusal must quote at most a part of it.
    const QDBusMessage refused = PlayerCall(QStringLiteral("OpenUri"), {QStringLiteral("ftp://") + QString(1 << 20, 'u')});
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_LT(refused.errorMessage().size(), 300);
    EXPECT_TRUE(refused.errorMessage().contains("только локальные файлы")) << refused.errorMessage().left(80).toStdString();
    // The player still holds its name, so neither request cost it the connection to the bus.
    EXPECT_TRUE(client->interface()->isServiceRegistered(kMprisService).value());
}

// The track list as another program sees it: the entries by ids that follow them through moves,
// what its methods do to them, and a signal for each change.
TEST_F(DesktopBusTest, TheTrackListNamesEntriesByIdsThatFollowThem) {
    Publish();
    SignalLog log;
    Listen(log);
    AddEntries({{"/m/a.mp3", 5000}, {"/m/b.mp3", 5000}, {"/m/c.mp3", 5000}});
    // Kept from before any change; the steps below use a, b and c to show that an id stays with
    // its entry and not with its row.
    const QList<QDBusObjectPath> ids = EntryIds();
    const QDBusObjectPath a = ids[0], b = ids[1], c = ids[2];
    EXPECT_TRUE(GetOrSet(QStringLiteral("Get"), {QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("HasTrackList")})
                    .arguments().value(0).value<QDBusVariant>().variant().toBool());
    EXPECT_TRUE(Get(QStringLiteral("CanEditTracks"), kTrackList).toBool());
    EXPECT_EQ(Tracks(), ids);
    ASSERT_TRUE(Until([&] { return log.Named(QStringLiteral("TrackAdded")).size() == 3; }));
    const QDBusMessage third = log.Named(QStringLiteral("TrackAdded"))[2];
    QVariantMap added;
    // The signal carries two arguments: the new entry's metadata, and the id of the entry after
    // which it stands.
    third.arguments().value(0).value<QDBusArgument>() >> added;
    EXPECT_EQ(added.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(), c);
    EXPECT_EQ(third.arguments().value(1).value<QDBusObjectPath>(), b) << "the entry it follows";

    // Metadata of the ids that name entries, none for one that names nothing.
    const QDBusMessage meta = TrackListCall(
        QStringLiteral("GetTracksMetadata"),
        {QVariant::fromValue(QList<QDBusObjectPath>{c, QDBusObjectPath(QStringLiteral("/org/ksr3_1/track/99999")), a})});
    QList<QVariantMap> maps;
    meta.arguments().value(0).value<QDBusArgument>() >> maps;
    // Three ids were asked for and the one in the middle names nothing. It is left out without an
    // error, and the other two keep the order of the request, c before a.
    ASSERT_EQ(maps.size(), 2) << meta.errorMessage().toStdString();
    EXPECT_EQ(maps[0].value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(), c);
    EXPECT_EQ(maps[0].value(QStringLiteral("xesam:url")).toString(), QStringLiteral("file:///m/c.mp3"));
    EXPECT_EQ(maps[1].value(QStringLiteral("xesam:title")).toString(), QStringLiteral("/m/a.mp3"));

    // GoTo plays the entry as a double-click; its id is the current track's.
    TrackListCall(QStringLiteral("GoTo"), {QVariant::fromValue(c)});
    ASSERT_TRUE(Until([&] { return device.FileName() == "/m/c.mp3"; }));
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(), c);

    // A drag keeps every id, and is announced as a new list, not as a removal.
    log.seen.clear();
    // Asks to move the row at index 2 up by 300, far beyond the top; it stops at index 0 and the
    // others move down, giving c, a, b.
    const std::optional<int> landed = form().Entries.Drag(2, -300);
    ASSERT_EQ(landed, 0);
    EXPECT_EQ(Tracks(), (QList<QDBusObjectPath>{c, a, b}));
    ASSERT_TRUE(Until([&] { return !log.Named(QStringLiteral("TrackListReplaced")).empty(); }));
    // Checked only after the replacement has been heard, when the drag's signals have begun to
    // arrive.
    EXPECT_TRUE(log.Named(QStringLiteral("TrackRemoved")).empty());
    EXPECT_TRUE(log.Named(QStringLiteral("TrackAdded")).empty());

    // RemoveTrack removes as "Удал." on the row; an id removed names nothing after.
    log.seen.clear();
    TrackListCall(QStringLiteral("RemoveTrack"), {QVariant::fromValue(a)});
    ASSERT_TRUE(Until([&] { return form().Entries.Count() == 2; }));
    EXPECT_EQ(Tracks(), (QList<QDBusObjectPath>{c, b}));
    ASSERT_TRUE(Until([&] { return !log.Named(QStringLiteral("TrackRemoved")).empty(); }));
    EXPECT_EQ(log.Named(QStringLiteral("TrackRemoved"))[0].arguments().value(0).value<QDBusObjectPath>(), a);
    // Counted before the calls, so that the comparison below shows any start they cause.
    const int opens = Opens();
    // Three ways of naming nothing: an id that was valid until just now, a path whose last part is
    // no number, and the path MPRIS reserves for no track.
    for (const QDBusObjectPath& gone : {a, QDBusObjectPath(QStringLiteral("/org/ksr3_1/track/removed")),
                                        QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))}) {
        TrackListCall(QStringLiteral("GoTo"), {QVariant::fromValue(gone)});
        TrackListCall(QStringLiteral("RemoveTrack"), {QVariant::fromValue(gone)});
    }
    ProcessEvents();
    EXPECT_EQ(Opens(), opens) << "an id that names nothing started something";
    EXPECT_EQ(form().Entries.Count(), 2);

    // AddTrack takes local files only, as OpenUri does; set as current, the file plays.
    const QByteArray song = MakeFile("added.mp3");
    const QDBusObjectPath noTrack(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    const QDBusMessage refused =
        TrackListCall(QStringLiteral("AddTrack"), {QStringLiteral("http://example.com/x.mp3"), QVariant::fromValue(noTrack), true});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(refused.errorMessage().contains("только локальные файлы")) << refused.errorMessage().toStdString();
    // Asked to stand after b, which is the last of two entries, so the new one must be at index 2.
    TrackListCall(QStringLiteral("AddTrack"), {QUrl::fromLocalFile(QFile::decodeName(song)).toString(),
                                               QVariant::fromValue(b), true});
    ASSERT_TRUE(Until([&] { return device.FileName() == song; }));
    ASSERT_EQ(form().Entries.Count(), 3);
    EXPECT_EQ(Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>(), EntryIds()[2]);

    // A cleared list is a new list, empty.
    log.seen.clear();
    form().Entries.Clear();
    ASSERT_TRUE(Until([&] { return !log.Named(QStringLiteral("TrackListReplaced")).empty(); }));
    QList<QDBusObjectPath> replaced;
    log.Named(QStringLiteral("TrackListReplaced"))[0].arguments().value(0).value<QDBusArgument>() >> replaced;
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_TRUE(Tracks().isEmpty());
    // The clearing must also be told through PropertiesChanged, for programs that watch the
    // properties and not the list's own signals.
    EXPECT_FALSE(log.Named(QStringLiteral("PropertiesChanged")).empty()) << "Tracks not announced as changed";
}

// LoopStatus and Shuffle are written through the bus, read back and announced; a loop status
// that is none of the three changes nothing.
TEST_F(DesktopBusTest, LoopAndShuffleAreSetThroughTheBus) {
    Publish();
    SignalLog log;
    Listen(log);
    EXPECT_EQ(Get(QStringLiteral("LoopStatus")).toString(), QStringLiteral("Playlist"));
    EXPECT_FALSE(Get(QStringLiteral("Shuffle")).toBool());
    // The order matters, as each case starts from the mode the one before has left. "track" is not
    // one of the names and leaves Track in place; the empty string likewise leaves None.
    struct Case { QString asked; LoopMode expected; } const cases[] = {
        {QStringLiteral("Track"), LoopMode::Track}, {QStringLiteral("track"), LoopMode::Track},
        {QStringLiteral("None"), LoopMode::None}, {QString(), LoopMode::None}, {QStringLiteral("Playlist"), LoopMode::Playlist},
    };
    for (const Case& c : cases) {
        GetOrSet(QStringLiteral("Set"), {kPlayer, QStringLiteral("LoopStatus"), QVariant::fromValue(QDBusVariant(c.asked))});
        EXPECT_EQ(commands->Loop(), c.expected) << c.asked.toStdString();
        // Read back through the bus as well, so that the written and the reported names agree.
        EXPECT_EQ(Get(QStringLiteral("LoopStatus")).toString(), LoopName(c.expected)) << c.asked.toStdString();
    }
    GetOrSet(QStringLiteral("Set"), {kPlayer, QStringLiteral("Shuffle"), QVariant::fromValue(QDBusVariant(true))});
    EXPECT_TRUE(commands->Shuffle());
    EXPECT_TRUE(Get(QStringLiteral("Shuffle")).toBool());
    ASSERT_TRUE(Until([&] {
        for (const QDBusMessage& m : log.Named(QStringLiteral("PropertiesChanged"))) {
            QVariantMap changed;
            // Argument 0 is the interface's name and argument 1 the map of changed values. All the
            // messages are searched, because the loop status changes above were announced too.
            m.arguments().value(1).value<QDBusArgument>() >> changed;
            if (changed.value(QStringLiteral("Shuffle")).toBool()) return true;
        }
        return false;
    })) << "no PropertiesChanged for Shuffle";
    // With loop Track, Next still goes on to the next entry.
    AddEntries({{"/m/a.mp3", 5000}, {"/m/b.mp3", 5000}});
    PlayEntry(0);
    GetOrSet(QStringLiteral("Set"), {kPlayer, QStringLiteral("LoopStatus"), QVariant::fromValue(QDBusVariant(QStringLiteral("Track")))});
    PlayerCall(QStringLiteral("Next"), {});
    EXPECT_TRUE(Until([&] { return device.FileName() == "/m/b.mp3"; })) << device.FileName().toStdString();
    // Back to Playlist, so that the switch to Track made in the window below is a real change and
    // has something to announce.
    GetOrSet(QStringLiteral("Set"), {kPlayer, QStringLiteral("LoopStatus"), QVariant::fromValue(QDBusVariant(QStringLiteral("Playlist")))});

    // A change made in the window is heard of too.
    log.seen.clear();
    form().Player.SetLoop(LoopMode::Track);
    ASSERT_TRUE(Until([&] {
        for (const QDBusMessage& m : log.Named(QStringLiteral("PropertiesChanged"))) {
            QVariantMap changed;
            m.arguments().value(1).value<QDBusArgument>() >> changed;
            if (changed.value(QStringLiteral("LoopStatus")).toString() == QStringLiteral("Track")) return true;
        }
        return false;
    })) << "no PropertiesChanged for LoopStatus";
}

// Last in this program: the bus it shares goes away and comes back.
TEST_F(DesktopBusTest, ALostBusConnectionIsMadeAgainAndTheNamesTakenBack) {
    Publish();
    PrivateBus::Get().Stop();
    // The player has to notice the loss before the daemon returns; otherwise the checks below
    // could pass without any reconnection.
    ASSERT_TRUE(Until([] { return !BusLink::Instance().Connection().isConnected(); }));
    PrivateBus::Get().Start();
    // The client's connection ended with the old daemon. Its name must be released first, as
    // connecting under a name still in use would give the dead connection back.
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    *client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    ASSERT_TRUE(client->isConnected());
    // Waits for both names, the MPRIS one and the hand-over's, with 8 seconds instead of the usual
    // 5 since the player has to connect again by itself. On failure the names present on the bus
    // are printed.
    ASSERT_TRUE(Until([&] {
        return client->interface()->isServiceRegistered(kMprisService).value() &&
               client->interface()->isServiceRegistered(QStringLiteral("org.ksr3_1.ksr")).value();
    }, 8000)) << client->interface()->registeredServiceNames().value().join(' ').toStdString();
    AddEntries({{"/m/a.mp3", 5000}});
    PlayEntry(0);
    EXPECT_EQ(Get(QStringLiteral("PlaybackStatus")).toString().toStdString(), "Playing") << "the object is there again";
    // A relative path is refused with one line of report, which is enough to show that the
    // hand-over interface answers again.
    const QDBusMessage handed = Call(HandOver({"relative.mp3"}));
    EXPECT_EQ(handed.arguments().value(0).toStringList().size(), 1) << "and the hand-over's";
}

}  // namespace
}  // namespace ksr::test

#include "desktop_bus_test.moc"
