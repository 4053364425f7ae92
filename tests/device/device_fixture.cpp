/*
 * Runs a media device against the suite's sound server and records a track from before Play, so
 * its start is not missed.
 */
#include "device_fixture.h"

namespace ksr::test {

bool WaitWhilePlaying(MediaDevice& device, double seconds) {
    return WaitUntil([&] { return device.Mode() != ModePlaying; }, seconds);
}

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

void SoundTest::SetUp() {
    // A failure here returns before the device is made, and the test body is not run.
    ASSERT_TRUE(SuiteSoundServer::Running()) << SuiteSoundServer::Error();
    device = std::make_unique<GstMediaDevice>(&volume);
}

void SoundTest::OpenFile(const std::string& path) {
    device->SetFileName(Bytes(path));
    device->Open();
}

Recording SoundTest::PlayToEndRecorded(double maxSeconds) {
    Recorder recorder(pulse());
    EXPECT_TRUE(recorder.start());
    device->Play();
    EXPECT_TRUE(WaitWhilePlaying(*device, maxSeconds));
    // The result is dropped: if the end is not heard in time, the recording so far is still
    // returned.
    WaitUntil([&] { return recorder.heardTheEnd(); }, 5);
    return recorder.stop();
}

}  // namespace ksr::test
