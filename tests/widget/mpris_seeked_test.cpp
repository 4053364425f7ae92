// The media controls announce a jump of the position as Seeked, as an applet on a session bus of
// the test's own hears it; the Stop button's return to the start is no seek, and a seek already
// announced is not announced again while the window has yet to show it.
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/window_commands.h"
#include "desktop/mpris.h"
#include "desktop/request_queue.h"
#include "playback_fixture.h"
#include "support/child_process.h"

namespace ksr::test {
namespace {

class MprisSeekedTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        // Before anything asks for the session bus: it is connected once, at the first ask.
        bus_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, "bus.txt");
        ASSERT_TRUE(WaitFor("bus.txt", "\n")) << "dbus-daemon gave no address";
        const std::string address = Read("bus.txt").substr(0, Read("bus.txt").find('\n'));
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(address));
        // The applet: every Seeked on the bus, written down as it comes. It listens once the bus
        // has taken back the name it was given.
        monitor_ = Spawn({"dbus-monitor", "--address", address, "type='signal',member='Seeked'"}, kHeard);
        ASSERT_TRUE(WaitFor(kHeard, "member=NameLost")) << Read(kHeard);

        StartPlayer();
        commands = std::make_unique<WindowCommands>(&form());
        requests = std::make_unique<RequestQueue>();
        requests->Attach(commands.get());
        mpris = std::make_unique<Mpris>(commands.get(), requests.get());
        ASSERT_TRUE(mpris->Publish());
    }
    void TearDown() override {
        mpris.reset();
        requests.reset();
        commands.reset();
        PlaybackFixture::TearDown();
        EndChild(monitor_, SIGTERM);
        EndChild(bus_, SIGTERM);
    }
    // Starts a program with its output into a file of the scratch folder.
    pid_t Spawn(const std::vector<std::string>& argv, const char* name) {
        const QByteArray path = QFile::encodeName(scratch.filePath(QString::fromLatin1(name)));
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0) return -1;
        const pid_t pid = SpawnChild(argv, {}, file);
        ::close(file);
        return pid;
    }
    std::string Read(const char* name) const {
        QFile file(scratch.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // Waits (5 s at most) until the file holds `text`.
    bool WaitFor(const char* name, const std::string& text) {
        QElapsedTimer waited;
        waited.start();
        while (Read(name).find(text) == std::string::npos) {
            if (waited.elapsed() > 5000) return false;
            ProcessEvents(10);
        }
        return true;
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    std::unique_ptr<WindowCommands> commands;
    std::unique_ptr<RequestQueue> requests;
    std::unique_ptr<Mpris> mpris;

    static constexpr const char* kHeard = "heard.txt";

private:
    pid_t bus_ = -1, monitor_ = -1;
};

TEST_F(MprisSeekedTest, TheStopButtonIsNoSeekAndASeekAfterItIs) {
    AddEntries({{"/m/a.mp3", 60000}});
    PlayEntry(0);
    device.Advance(5000);
    mpris->Check();  // 5 s in, playing: where the watch starts from
    Run([this] { form().BitBtn2Click(); });
    ASSERT_EQ(device.Position(), 0);
    mpris->Check();
    // A seek afterwards is announced; the bus keeps a sender's order, so a Seeked the stop had
    // caused would be heard before it.
    commands->SetPosition(20000);
    mpris->Check();
    ASSERT_TRUE(WaitFor(kHeard, "int64 20000000")) << "the seek was not announced:\n" << Read(kHeard);
    EXPECT_EQ(Count(Read(kHeard), "member=Seeked"), 1) << Read(kHeard);
}

TEST_F(MprisSeekedTest, ASeekAnnouncedBeforeTheWindowShowsItIsAnnouncedOnce) {
    AddEntries({{"/m/a.mp3", 60000}});
    PlayEntry(0);
    device.Advance(5000);
    Run([this] { form().Timer1Timer(); });
    mpris->Check();
    // The engine is at 30 s, announced as such; the window still shows 5 s until its next tick.
    device.SetPosition(30000);
    mpris->AnnounceSeek(qint64(device.Position()) * 1000);
    ASSERT_EQ(form().TrackBar1->Position(), 5000);
    mpris->Check();
    Run([this] { form().Timer1Timer(); });
    mpris->Check();
    ASSERT_TRUE(WaitFor(kHeard, "int64 30000000")) << Read(kHeard);
    // A jump found now would be a second Seeked, heard after the first.
    commands->SetPosition(50000);
    mpris->Check();
    ASSERT_TRUE(WaitFor(kHeard, "int64 50000000")) << Read(kHeard);
    EXPECT_EQ(Count(Read(kHeard), "member=Seeked"), 2) << Read(kHeard);
}

}  // namespace
}  // namespace ksr::test
