#include "media/engine/media_probe.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "media/readers/asf_file.h"
#include "media/readers/byte_source.h"
#include "media/readers/media_sniff.h"
#include "media/readers/midi_file.h"
#include "media/readers/mp3_frames.h"
#include "media/readers/mp4_boxes.h"
#include "media/readers/stream_lengths.h"
#include "media/readers/wav_header.h"

namespace ksr {

namespace {

// A file that lives only in memory and goes with its last reference: nothing is left behind,
// whatever happens to the process.
struct MemoryFile {
    int fd = -1;
    ~MemoryFile() {
        if (fd >= 0) ::close(fd);
    }
};

bool WriteAll(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done;
        n -= size_t(done);
    }
    return true;
}

// Fills a memory file through `fill(write)`; sets the probe's URI to it.
template <class Fill>
bool UseCopy(MediaProbe* probe, Fill fill) {
    auto file = std::make_shared<MemoryFile>();
    file->fd = ::memfd_create("ksr-engine-copy", MFD_CLOEXEC);
    if (file->fd < 0) return false;
    if (!fill([&](const unsigned char* p, size_t n) { return WriteAll(file->fd, p, n); })) return false;
    probe->uri = "file:///proc/self/fd/" + QByteArray::number(file->fd);
    probe->keepAlive = file;
    return true;
}

bool HasSuffix(const QByteArray& path, const char* suffix) { return path.toLower().endsWith(suffix); }

// Signatures of other formats that MPEG audio frames may hide in.
bool OtherContainer(const unsigned char* p, size_t n) {
    static const char* const kMagic[] = {"OggS", "fLaC", "\x1A\x45\xDF\xA3", "FORM", ".snd", "MAC ",
                                         "wvpk", "RIFF", "#EXT", "<?xm", "\x00\x00\x01\xBA", "\x00\x00\x01\xB3"};
    if (n < 8) return false;
    for (const char* m : kMagic)
        if (std::memcmp(p, m, 4) == 0) return true;
    if (std::memcmp(p + 4, "ftyp", 4) == 0) return true;
    return false;
}

bool StartsLikeMp3(const unsigned char* p, size_t n) {
    return n >= 3 && (std::memcmp(p, "ID3", 3) == 0 || (p[0] == 0xFF && (p[1] & 0xE0) == 0xE0));
}

// How samples are turned into a little-endian wav's.
enum class SampleOrder { AsIs, BigEndian, BigEndianSigned8 };

void ServeWav(FileBytes& file, MediaProbe* probe, const WavLayout& wav, SampleOrder order) {
    probe->kind = MediaKind::Wav;
    probe->lengthMs = wav.LengthMs();
    probe->soundOnly = true;
    // Raw samples play as they are; a compressed stream is first tried on the engine's decoder.
    probe->needsEngine = wav.samples >= 0 || wav.streamNs >= 0;
    if (wav.feed == WavFeed::Streamed) {
        probe->uri = "push" + probe->uri;
    } else if (wav.feed == WavFeed::Rewritten) {
        if (qint64(wav.dataBytes) > kMaxEngineCopy) return;
        const auto header = PlainWavHeader(wav);
        UseCopy(probe, [&](auto write) {
            if (!write(header.data(), header.size())) return false;
            // Whole sample frames at a time, so that big-endian samples are turned around whole.
            const uint64_t step = uint64_t(wav.blockAlign) * ((1 << 20) / uint64_t(std::max(wav.blockAlign, 1)));
            for (uint64_t at = 0; at < wav.dataBytes;) {
                auto part = file.Read(wav.dataOffset + at, size_t(std::min<uint64_t>(wav.dataBytes - at, step)));
                if (order != SampleOrder::AsIs) RifxToWav(part.data(), part.size(), wav.bitsPerSample);
                // A wav's 8-bit samples are unsigned.
                if (order == SampleOrder::BigEndianSigned8 && wav.bitsPerSample == 8)
                    for (unsigned char& b : part) b ^= 0x80;
                if (part.empty() || !write(part.data(), part.size())) return false;
                at += part.size();
            }
            return true;
        });
    }
}

void ProbeWav(FileBytes& file, MediaProbe* probe, bool bigEndian) {
    if (const auto wav = bigEndian ? ScanRifx(file) : ScanWav(file))
        ServeWav(file, probe, *wav, bigEndian ? SampleOrder::BigEndian : SampleOrder::AsIs);
}

// AIFF's plain samples go to the engine as a wav: one parser for both, the one gapless knows.
void ProbeAiff(FileBytes& file, MediaProbe* probe) {
    AiffSound sound;
    const auto aiff = ScanAiff(file, &sound);
    probe->kind = MediaKind::Aiff;
    if (!aiff) return;
    probe->lengthMs = aiff->LengthMs();
    probe->soundOnly = true;
    if (!sound.plain || aiff->channels > 8 || aiff->sampleRate < 1000 || aiff->sampleRate > 384000) return;
    WavLayout wav;
    wav.format = 1;
    wav.channels = aiff->channels;
    wav.sampleRate = aiff->sampleRate;
    wav.bitsPerSample = sound.bytesPerSample * 8;
    wav.blockAlign = aiff->channels * sound.bytesPerSample;
    wav.byteRate = uint32_t(uint64_t(wav.sampleRate) * uint64_t(wav.blockAlign));
    wav.dataOffset = sound.dataOffset;
    wav.dataBytes = sound.dataBytes;
    wav.feed = WavFeed::Rewritten;
    if (qint64(wav.dataBytes) > kMaxEngineCopy) return;  // the engine's own parser, as it is
    ServeWav(file, probe, wav, sound.littleEndian ? SampleOrder::AsIs : SampleOrder::BigEndianSigned8);
}

}  // namespace

bool MidiCopyAt(const std::vector<unsigned char>& midiCopy, int fromMs, QByteArray* uri,
                std::shared_ptr<void>* keepAlive) {
    const std::vector<unsigned char> cut = MidiCopyFrom(midiCopy, int64_t(fromMs) * 1000);
    MediaProbe probe;
    if (cut.empty() || !UseCopy(&probe, [&](auto write) { return write(cut.data(), cut.size()); })) return false;
    *uri = probe.uri;
    *keepAlive = probe.keepAlive;
    return true;
}

namespace {
// The reader's reason in the interface's language; the first is the engine's own words for a
// stream it cannot take apart, as its stock text for that error reads.
QString MidiRefusal(const std::string& why) {
    const char* text = why == kMidiTooLarge  ? QT_TRANSLATE_NOOP("Engine", "Файл MIDI больше 16 МБ: не прочитан")
                       : why == kMidiTooLong ? QT_TRANSLATE_NOOP("Engine",
                                                                 "Песня MIDI длиннее, чем вмещает длина в миллисекундах "
                                                                 "(около 596 часов): не воспроизводится")
                                             : QT_TRANSLATE_NOOP("Engine", "Не удалось демультиплексировать поток.");
    return QCoreApplication::translate("Engine", text);
}
}  // namespace

MediaProbe ProbeMedia(const QByteArray& path) {
    MediaProbe probe;
    // Whatever the text looks like, it is a file name, never a URI of its own; a bare name is
    // taken against today's current directory.
    gchar* uri = path.isEmpty() ? nullptr : gst_filename_to_uri(path.constData(), nullptr);
    if (!uri) {
        probe.refusal = QStringLiteral("Invalid file name");
        return probe;
    }
    probe.uri = QByteArray(uri);
    g_free(uri);

    auto file = FileBytes::Open(path);
    if (!file || file->Size() == 0) return probe;  // the engine says what is wrong with it
    const auto head = file->Read(0, 16);
    const unsigned char* p = head.data();
    const size_t n = head.size();

    if (n >= 12 && (std::memcmp(p, "RIFF", 4) == 0 || std::memcmp(p, "RIFX", 4) == 0) &&
        std::memcmp(p + 8, "WAVE", 4) == 0) {
        ProbeWav(*file, &probe, p[3] == 'X');
        return probe;
    }
    if ((n >= 4 && std::memcmp(p, "MThd", 4) == 0) ||
        (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMID", 4) == 0)) {
        // The engine never sees what starts like MIDI but cannot be read here: its parser might spin.
        std::string why = kMidiCannotRead;
        const auto song = ReadMidi(*file, &why);
        if (!song) {
            probe.refusal = MidiRefusal(why);
            return probe;
        }
        probe.kind = MediaKind::Midi;
        probe.lengthMs = song->LengthMs();
        probe.soundOnly = true;
        probe.needsEngine = false;
        auto copy = std::make_shared<const std::vector<unsigned char>>(std::move(song->engineFile));
        // The engine only ever sees the clean copy: the file itself might make its parser spin.
        if (!UseCopy(&probe, [&](auto write) { return write(copy->data(), copy->size()); }))
            probe.refusal = MidiRefusal(kMidiCannotRead);
        probe.midiCopy = std::move(copy);
        return probe;
    }
    if (StartsAsAsf(p, n)) {
        if (const auto asf = ScanAsf(*file)) {
            probe.kind = MediaKind::Asf;
            probe.lengthMs = asf->LengthMs();
            probe.soundOnly = !asf->hasVideo && asf->audioStreams == 1;
            probe.decoderDelaySamples = asf->DecoderDelaySamples();
        }
        return probe;
    }
    // Streams whose length their own headers or frames tell; the engine still decodes them.
    // Ogg is timed only with one stream of sound in it.
    const auto timed = [&](MediaKind kind, const std::optional<StreamLength>& length) {
        probe.kind = kind;
        if (length) probe.lengthMs = length->LengthMs();
        probe.soundOnly = length.has_value();
        return probe;
    };
    switch (SniffMedia(*file)) {
    case SniffedMedia::Flac: return timed(MediaKind::Flac, ScanFlac(*file));
    case SniffedMedia::Ogg: return timed(MediaKind::Ogg, ScanOgg(*file));
    case SniffedMedia::Aiff:
        ProbeAiff(*file, &probe);
        return probe;
    case SniffedMedia::Adts: {
        const auto adts = ScanAdts(*file);
        // Sound only, timed by its frames as an mp3 is: the engine is needed only to play it.
        if (adts) probe.needsEngine = false;
        probe.decoderDelaySamples = 1024;
        return timed(MediaKind::Adts, adts);
    }
    case SniffedMedia::Mp4: {
        // The engine times it; the boxes tell sound alone from a video.
        probe.kind = MediaKind::Mp4;
        if (const auto tracks = ScanMp4(*file); tracks && tracks->audio == 1 && tracks->other == 0) {
            probe.soundOnly = true;
            probe.decoderDelaySamples = tracks->PrimingSamples();
        }
        return probe;
    }
    default: break;
    }
    if (OtherContainer(p, n)) return probe;
    // Junk in front of the frames is believed only of a file that calls itself mp3.
    if (StartsLikeMp3(p, n) || HasSuffix(path, ".mp3")) {
        auto table = std::make_shared<Mp3SeekTable>();
        if (const auto mp3 = ScanMp3(*file, table.get())) {
            probe.kind = MediaKind::Mp3;
            probe.lengthMs = mp3->LengthMs();
            probe.soundOnly = true;
            probe.needsEngine = false;
            if (!table->points.empty()) probe.seekTable = std::move(table);
        }
    }
    return probe;
}

}  // namespace ksr
