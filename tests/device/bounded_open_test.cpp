// A file on which the engine's own parser hangs costs Open no more than its bound: the device
// gives the pipeline up to a worker, refuses the element, and the next file opens and plays.
#include <cstdlib>
#include <fstream>
#include <string>

#include "device_fixture.h"
#include "platform/errors.h"

namespace ksr::test {
namespace {

// A MIDI note, a stray system-common status byte (0xF4) in the track, two more notes: the
// engine's MIDI parser spins on the stray byte and never stops when asked to.
void MakeStallingMidi(const std::string& path) {
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
        'M', 'T', 'r', 'k', 0, 0, 0, 31,
        0x00, 0xC0, 0x00,
        0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0,
        0x00, 0xF4,
        0x00, 0x90, 64, 100, 0x83, 0x60, 0x80, 64, 0,
        0x00, 0x90, 67, 100, 0x00, 0xFF, 0x2F, 0x00,
    };
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

using BoundedOpenTest = SoundTest;

// Opens the stalling file; the pipeline it leaves behind plays into no sound server, so that
// the connection it holds for good is not one that later suites in this process share.
void OpenStalling(GstMediaDevice& device, const std::string& path, const std::string& server) {
    setenv("PULSE_SERVER", "unix:/nonexistent/socket", 1);
    device.SetFileName(Bytes(path));
    try {
        device.Open();
        // A reader that cleans the stray byte away may open it; then it must also close.
        device.Close();
    } catch (const KsrError& e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(kUnknownErrorCode));
        EXPECT_FALSE(device.IsOpen());
    }
    setenv("PULSE_SERVER", server.c_str(), 1);
}

TEST_F(BoundedOpenTest, AStallingFileIsGivenUpAndTheNextOnePlays) {
    const std::string stalling = dir.file("stall.mid");
    MakeStallingMidi(stalling);
    OpenStalling(*device, stalling, pulse().server());

    const std::string good = dir.file("good.wav");
    MakeTone(good, AudioFormat::Wav, 440, 0.6);
    OpenFile(good);
    const Recording r = PlayToEndRecorded(5);
    EXPECT_TRUE(device->StoppedByItself());
    EXPECT_NEAR(ToneFrequency(r, 0, -1), 440, 5);
    EXPECT_EQ(device->Position(), device->Length());

    // Once more: an abandoned pipeline does not stand in the way of the next one.
    OpenStalling(*device, stalling, pulse().server());
    OpenFile(good);
    EXPECT_NEAR(device->Length(), 600, 5);
}

}  // namespace
}  // namespace ksr::test
