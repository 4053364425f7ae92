#pragma once
// Test media of known content, made with the real GStreamer command-line tools: tones of known
// frequency, a picture of a known colour, and a small MIDI file written byte by byte.
// Every maker throws std::runtime_error with the tool's output when it fails.
#include <cstdint>
#include <string>
#include <vector>

#include "support/pulse_audio.h"

namespace ksr::test {

enum class AudioFormat {
    Wav,     // 16-bit stereo PCM
    Mp3Cbr,  // constant bit rate, no length header
    Mp3Vbr,  // variable bit rate WITHOUT a Xing header: the engine has to guess its length
    Mp3Xing, // variable bit rate with a Xing header frame
    Wma,     // WMA v2 in ASF
    Flac,    // FLAC, native
    Vorbis,  // Vorbis in Ogg
    Opus,    // Opus in Ogg (48 kHz inside)
    M4a,     // AAC in MP4
    Aac,     // AAC in ADTS frames, no container
    Aiff,    // 16-bit big-endian PCM in AIFF
};

const char* Extension(AudioFormat format);  // ".wav", ".mp3", ".wma", ".flac", ...

// One stretch of sound: a sine at hz (0 = silence), or white noise.
struct ToneSegment {
    double hz = 440;
    double seconds = 1;
    double amplitude = 0.5;  // of full scale
    bool noise = false;
};

constexpr int kMediaRate = 44100;

// Writes the segments one after another, stereo at kMediaRate unless told otherwise.
void MakeAudio(const std::string& path, AudioFormat format, const std::vector<ToneSegment>& segments,
               int rate = kMediaRate, int channels = 2);
void MakeTone(const std::string& path, AudioFormat format, double hz, double seconds,
              double amplitude = 0.5);

// A wmv (WMV2 + WMA2 in ASF) showing one colour (0xRRGGBB) for `seconds`, with a tone under it
// when toneHz > 0.
void MakeVideo(const std::string& path, uint32_t rgb, double seconds, int width = 320,
               int height = 240, double toneHz = 0);

// A type-0 MIDI file, tempo 120: each note (MIDI key number) sounds for `noteMs`, one after another.
void MakeMidi(const std::string& path, const std::vector<int>& notes, int noteMs = 500,
              int program = 0);

// Bytes of no format at all.
void MakeRandomBytes(const std::string& path, size_t size, unsigned seed = 1);

// The whole file as the engine decodes it (stereo S16LE at the file's rate; no estimate).
// streamed: read from start to end only, as common wav readers do (no random access).
Recording Decode(const std::string& path, bool streamed = false);
// Samples per channel that a full decode gives.
int64_t DecodedSamples(const std::string& path, int* rate = nullptr, bool streamed = false);
// Milliseconds that a full decode gives.
int DecodedMs(const std::string& path, bool streamed = false);

// The engine alone, with none of the player's readers: a bare playbin prerolled, its duration
// query, or the text of its first error. Its elements fail from several streaming threads, so
// which error comes first varies from run to run: `errors` holds every one it posted.
struct EngineOpened {
    bool ok = false;
    int lengthMs = 0;
    std::string error;
    std::vector<std::string> errors;
};
EngineOpened EngineOpens(const std::string& path);

// Runs a program (searched in PATH) and waits; returns its exit status, its output in *output.
// The full path of a program found on PATH (a name with a "/" is taken as it is).
std::string FindProgram(const std::string& name);

int RunCommand(const std::vector<std::string>& argv, std::string* output = nullptr);

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace ksr::test
