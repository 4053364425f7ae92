// Tags of real files: made by the encoders and taggers of the machine (GStreamer's muxers and
// taginject, lame) or byte by byte where a case needs bytes no tagger writes (Windows-1251 in
// Latin-1 fields, a broken frame, a 50 MB picture), read back through the reader and its worker.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>
#include <utime.h>

#include "support/media_maker.h"
#include "support/midi_bytes.h"
#include "tags/cyrillic_text.h"
#include "tags/midi_text.h"
#include "tags/tag_reading.h"
#include "tags/tag_worker.h"

namespace ksr::test {
namespace {

// A file that cannot be opened comes back as an empty array, the same as an empty file, so callers
// notice it only when they compare the content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stream is a temporary, so it is flushed and closed when the statement ends, and the next
// line of a test can read the whole file. An existing file is replaced.
void WriteAll(const std::string& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

// Gives one byte for each Cyrillic letter, which is what lets these texts sit in fields meant for
// Latin-1.
QByteArray Cp1251(const QString& text) {
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

// Each value is cut to its low byte here, so callers may pass shifted numbers without masking
// them.
QByteArray Bytes4(quint32 a, quint32 b, quint32 c, quint32 d) {
    QByteArray out;
    for (const quint32 v : {a, b, c, d}) out += char(v & 0xFF);
    return out;
}
// Most significant byte first: 0x7FFFFFF0 becomes 7F FF FF F0.
QByteArray Be32(quint32 v) { return Bytes4(v >> 24, v >> 16, v >> 8, v); }

// An ID3v2.3 frame and tag (the tag's size syncsafe, the frames' plain).
QByteArray Id3Frame(const char* id, const QByteArray& body, qint64 declared = -1) {
    // The header is the id, the size and two zero flag bytes. A negative declared size means the
    // body's real one; any other value is written as given while the body stays as it is, which is
    // how a frame gets a size that lies.
    return QByteArray(id, 4) + Be32(quint32(declared < 0 ? body.size() : declared)) + QByteArray(2, '\0') + body;
}
QByteArray Id3Tag(const QByteArray& frames) {
    const quint32 n = quint32(frames.size());
    // Syncsafe means seven bits to a byte, with the top bit clear: 300 bytes of frames are written
    // as 00 00 02 2C, since 2 * 128 + 44 = 300. The size leaves out this ten-byte header. The
    // length 6 is passed because the literal holds zero bytes, at which a plain conversion would
    // stop.
    return QByteArray("ID3\x03\x00\x00", 6) + Bytes4((n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F) +
           frames;
}
// The leading zero declares the text as Latin-1. The bytes after it are not checked or converted,
// so a test can put Windows-1251 there under the wrong label.
QByteArray Latin1Text(const QByteArray& bytes) { return QByteArray(1, '\0') + bytes; }
// The body of an APIC frame: the encoding byte, the MIME type with its terminating zero, picture
// type 3 (front cover), an empty description that is only its terminator, then the image up to the
// end of the frame.
QByteArray Picture(const QByteArray& image) { return QByteArray(1, '\0') + "image/png" + QByteArray(1, '\0') + '\x03' + QByteArray(1, '\0') + image; }

// A 128-byte ID3v1 tag of fields already in their bytes.
QByteArray Id3v1(const QByteArray& title, const QByteArray& artist, const QByteArray& album) {
    // Cuts a long value and fills a short one with zeros, so that every field keeps its width. The
    // sum must be 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128, because readers look for the tag at exactly
    // that distance from the end of the file.
    const auto field = [](const QByteArray& b, int n) { return b.left(n) + QByteArray(n - int(b.left(n).size()), '\0'); };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + "2001" + field({}, 30) + char(17);
}

class TrackTagsTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    QString covers = QString::fromStdString(dir.file("covers"));
    // A picture of 8 x 8 red pixels, a real PNG.
    QByteArray Png() {
        const std::string p = dir.file("red.png");
        // Throws because a gtest ASSERT cannot be used in a function that returns a value; gtest
        // reports the exception as a failure of the running test.
        if (RunCommand({"convert", "-size", "8x8", "xc:red", p}) != 0) throw std::runtime_error("convert failed");
        return ReadAll(QString::fromStdString(p));
    }
    // Gives plain audio for the tests to put their own tag bytes before or after.
    std::string Untagged(const std::string& name) {
        const std::string p = dir.file(name);
        MakeTone(p, AudioFormat::Mp3Cbr, 440, 0.3);
        return p;
    }
    // A new reader is made for each call, so what two reads of a test share is the covers folder
    // on disk.
    TrackTags Read(const std::string& path) { return TagReader(covers).Read(QByteArray::fromStdString(path)); }
};

TEST_F(TrackTagsTest, EveryContainerGivesItsTextTags) {
    // Tagged by GStreamer's own muxers where their tags are the container's usual ones; the MP4
    // and ASF muxers write theirs where no other player looks, so TagLib writes those.
    enum class Then { Keep, TagLibWrites, ApeToTheEnd };
    struct Case {
        const char* file;
        const char* encoder;
        int track, disc;  // 0 where the container's tag has none
        Then then;
    };
    const Case cases[] = {
        {"a.ogg", "vorbisenc ! oggmux", 4, 2, Then::Keep},
        {"a.opus", "audioresample ! opusenc ! oggmux", 4, 2, Then::Keep},
        {"a.flac", "flacenc", 4, 2, Then::Keep},
        {"id3.mp3", "lamemp3enc ! id3v2mux", 4, 2, Then::Keep},
        {"info.wav", "wavenc", 0, 0, Then::Keep},
        {"id3.wav", "wavenc", 4, 2, Then::TagLibWrites},  // an "id3 " chunk
        {"a.m4a", "avenc_aac ! mp4mux", 4, 2, Then::TagLibWrites},
        {"a.wma", "avenc_wmav2 ! asfmux", 4, 2, Then::TagLibWrites},
        // apev2mux puts the tag first; players read it at the end of the file.
        {"ape.mp3", "lamemp3enc ! apev2mux", 4, 0, Then::ApeToTheEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        // The limit of 20 buffers ends the stream, so that gst-launch exits by itself. The single
        // quotes keep the tag list as one argument, which is why the command goes through sh. The
        // numbers are marked uint because GStreamer's track and disc tags are unsigned, and a bare
        // 4 would be parsed as a signed int.
        const std::string pipeline = std::string("audiotestsrc num-buffers=20 ! audio/x-raw,rate=44100,channels=2 ! ") +
                                     "taginject 'tags=title=Tt,artist=Aa,album=Bb,album-artist=Cc,genre=Rock,"
                                     "track-number=(uint)4,album-disc-number=(uint)2' ! audioconvert ! " +
                                     c.encoder + " ! filesink location=" + path;
        std::vector<std::string> argv = {"sh", "-c", "gst-launch-1.0 -q " + pipeline};
        ASSERT_EQ(RunCommand(argv), 0);
        if (c.then == Then::TagLibWrites) {
            // Lives only in this block, so TagLib has let go of the file before the reader opens
            // it.
            TagLib::FileRef f(path.c_str());
            ASSERT_FALSE(f.isNull());
            // The keys are TagLib's common names; it turns each into the form the container uses,
            // so one list serves WAV, MP4 and ASF.
            TagLib::PropertyMap p;
            const std::pair<const char*, const char*> fields[] = {{"TITLE", "Tt"}, {"ARTIST", "Aa"}, {"ALBUM", "Bb"}, {"ALBUMARTIST", "Cc"},
                                                                  {"GENRE", "Rock"}, {"TRACKNUMBER", "4"}, {"DISCNUMBER", "2"}};
            for (const auto& [key, value] : fields) p.insert(key, TagLib::StringList(value));
            f.file()->setProperties(p);
            ASSERT_TRUE(f.save());
        }
        if (c.then == Then::ApeToTheEnd) {
            QByteArray bytes = ReadAll(QString::fromStdString(path));
            ASSERT_TRUE(bytes.startsWith("APETAGEX"));
            // The header holds the size as a little-endian number from byte 12, counting the items
            // and the footer but not the 32 bytes of the header itself. Bytes 2C 01 00 give 300,
            // so the whole tag is 332 bytes. The casts to quint8 keep bytes above 7F from turning
            // negative; the fourth size byte is left out, which is enough below 16 MB.
            const int size = 32 + int(quint8(bytes[12]) | quint8(bytes[13]) << 8 | quint8(bytes[14]) << 16);
            // Moves the tag behind the audio without changing a byte of either.
            WriteAll(path, bytes.mid(size) + bytes.left(size));
        }
        const TrackTags t = Read(path);
        EXPECT_EQ(t.title, QStringLiteral("Tt"));
        EXPECT_EQ(t.artists, QStringList{QStringLiteral("Aa")});
        EXPECT_EQ(t.album, QStringLiteral("Bb"));
        EXPECT_EQ(t.genres, QStringList{QStringLiteral("Rock")});
        EXPECT_EQ(t.trackNumber, c.track);
        EXPECT_EQ(t.discNumber, c.disc);
        // No picture was put in the tag and no image lies beside the file, so neither source may
        // give a cover.
        EXPECT_TRUE(t.coverFile.isEmpty());
    }
}

TEST_F(TrackTagsTest, LameTagsWithCyrillicAndACoverStoredOnceByContent) {
    const std::string wav = dir.file("in.wav");
    MakeTone(wav, AudioFormat::Wav, 440, 0.3);
    const std::string cover = dir.file("red.png");
    // This call also writes the file that cover names, so it must come before lame runs with --ti.
    const QByteArray png = Png();
    const std::string a = dir.file("a.mp3"), b = dir.file("b.mp3");
    // The UTF-8 locale lets lame understand the Cyrillic arguments, and --id3v2-only leaves out
    // the ID3v1 tag, so the texts can come only from the UTF-16 frames.
    for (const std::string& out : {a, b})
        ASSERT_EQ(RunCommand({"env", "LANG=C.UTF-8", "lame", "--silent", "--id3v2-only", "--id3v2-utf16", "--tt", "Песня", "--ta",
                              "Группа", "--tl", "Альбом", "--tn", "3/12", "--ty", "1999", "--tg", "Rock", "--tv", "TPOS=2/3",
                              "--tv", "TPE2=Сборник", "--ti", cover, wav, out}),
                  0);
    const TrackTags t = Read(a);
    EXPECT_EQ(t.title, QStringLiteral("Песня"));
    EXPECT_EQ(t.artists, QStringList{QStringLiteral("Группа")});
    EXPECT_EQ(t.album, QStringLiteral("Альбом"));
    EXPECT_EQ(t.albumArtists, QStringList{QStringLiteral("Сборник")});
    // Written as "3/12" and, for the disc, "2/3": the number before the slash is kept and the
    // total dropped.
    EXPECT_EQ(t.trackNumber, 3);
    EXPECT_EQ(t.discNumber, 2);
    EXPECT_EQ(t.date, QStringLiteral("1999"));
    ASSERT_FALSE(t.coverFile.isEmpty());
    EXPECT_TRUE(t.coverFile.startsWith(covers + QLatin1Char('/')));
    EXPECT_EQ(ReadAll(t.coverFile), png);
    // The same picture in another file is the same cache file, not a second one.
    EXPECT_EQ(Read(b).coverFile, t.coverFile);
    EXPECT_EQ(QDir(covers).entryList(QDir::Files).size(), 1);
}

TEST_F(TrackTagsTest, Latin1FieldsAreDecidedPerTag) {
    struct Case {
        const char* what;
        std::vector<QByteArray> fields;
        std::vector<QString> expected;
    };
    // Each row is the raw fields of one tag and the texts they must give when decoded together.
    // "Björk" has a single high byte among ASCII letters and stays Latin-1; the "x" beside the
    // UTF-8 field is valid in every encoding and must not sway the choice.
    const Case cases[] = {
        {"Windows-1251", {Cp1251(QStringLiteral("Кино")), Cp1251(QStringLiteral("Группа крови"))}, {QStringLiteral("Кино"), QStringLiteral("Группа крови")}},
        // One letter alone would read as "ß"; its neighbours decide.
        {"short field", {Cp1251(QStringLiteral("Я")), Cp1251(QStringLiteral("Песни о любви"))}, {QStringLiteral("Я"), QStringLiteral("Песни о любви")}},
        {"Latin-1", {QByteArray("Bj\xF6rk"), QByteArray("Homog\xE9nic")}, {QStringLiteral("Björk"), QStringLiteral("Homogénic")}},
        {"UTF-8 in Latin-1", {QStringLiteral("Ёлка").toUtf8(), QByteArray("x")}, {QStringLiteral("Ёлка"), QStringLiteral("x")}},
        {"ASCII", {QByteArray("Abba")}, {QStringLiteral("Abba")}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeLatin1Tag(c.fields), c.expected) << c.what;

    // An ID3v1 tag written by a Russian tagger, and an ID3v2 tag whose Latin-1 frames hold
    // Windows-1251 beside a UTF-16 frame.
    const std::string v1 = Untagged("v1.mp3");
    QFile f(QString::fromStdString(v1));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Appended because ID3v1 is the last 128 bytes of a file. The title is 22 bytes in
    // Windows-1251 and fits its field of 30; "Best" is ASCII and reads the same in either
    // encoding.
    f.write(Id3v1(Cp1251(QStringLiteral("Звезда по имени Солнце")), Cp1251(QStringLiteral("Кино")), "Best"));
    f.close();
    TrackTags t = Read(v1);
    EXPECT_EQ(t.title, QStringLiteral("Звезда по имени Солнце"));
    EXPECT_EQ(t.artists, QStringList{QStringLiteral("Кино")});
    EXPECT_EQ(t.album, QStringLiteral("Best"));
    EXPECT_EQ(t.date, QStringLiteral("2001"));

    const std::string v2 = dir.file("v2.mp3");
    // These are the letters that the Windows-1251 bytes of "Песня" show when taken for Latin-1. A
    // UTF-16 frame names its own encoding, so the reader must not repair it, even with
    // Windows-1251 frames on both sides.
    const QString utf16Title = QStringLiteral("Ïåñíÿ");  // written as UTF-16: stays as it is
    // Encoding byte 1 means UTF-16 with a byte order mark, and FF FE says little-endian. The code
    // units are copied in the machine's own order, so the mark is true on a little-endian host.
    QByteArray tpe1 = QByteArray(1, '\x01') + QByteArray("\xFF\xFE", 2) +
                      QByteArray(reinterpret_cast<const char*>(utf16Title.utf16()), int(utf16Title.size() * 2));
    WriteAll(v2, Id3Tag(Id3Frame("TIT2", Latin1Text(Cp1251(QStringLiteral("Восьмиклассница")))) + Id3Frame("TPE1", tpe1) +
                        Id3Frame("TALB", Latin1Text(Cp1251(QStringLiteral("Ночь"))))) +
                     ReadAll(QString::fromStdString(Untagged("body.mp3"))));
    t = Read(v2);
    EXPECT_EQ(t.title, QStringLiteral("Восьмиклассница"));
    EXPECT_EQ(t.album, QStringLiteral("Ночь"));
    EXPECT_EQ(t.artists, QStringList{utf16Title});
}

TEST_F(TrackTagsTest, FolderImageStandsInForAMissingPicture) {
    QDir().mkpath(QString::fromStdString(dir.file("album")));
    const std::string song = dir.file("album/song.mp3");
    MakeTone(song, AudioFormat::Mp3Cbr, 440, 0.3);
    // Read before any image exists; the same song is read again below, so the cover found then
    // comes from the folder alone.
    EXPECT_TRUE(Read(song).coverFile.isEmpty());
    const QByteArray png = Png();
    // "cover" wins over "folder", whatever the case of the names.
    WriteAll(dir.file("album/Folder.PNG"), png);
    WriteAll(dir.file("album/COVER.jpg"), png);
    // An image whose name is not one for covers, which must not be chosen.
    WriteAll(dir.file("album/notes.jpg"), png);
    // The path is that of the image itself, not of a copy in the cache.
    EXPECT_EQ(Read(song).coverFile, QString::fromStdString(dir.file("album/COVER.jpg")));
    // A picture of the file's own comes first.
    const std::string tagged = dir.file("album/tagged.mp3");
    WriteAll(tagged, Id3Tag(Id3Frame("TIT2", Latin1Text("T")) + Id3Frame("APIC", Picture(png))) + ReadAll(QString::fromStdString(song)));
    // COVER.jpg still lies beside this file, so a path inside the cache shows that the embedded
    // picture was preferred.
    EXPECT_TRUE(Read(tagged).coverFile.startsWith(covers));
}

TEST_F(TrackTagsTest, HostileFilesAreSkippedWithinABound) {
    const QByteArray body = ReadAll(QString::fromStdString(Untagged("body.mp3")));
    const std::string huge = dir.file("huge.mp3");
    // The image starts as a real PNG, so its size is what has to rule it out. 50 << 20 is
    // 52,428,800 bytes, well within the 268,435,455 that a syncsafe size can hold.
    WriteAll(huge, Id3Tag(Id3Frame("TIT2", Latin1Text("Big picture")) + Id3Frame("APIC", Picture(Png() + QByteArray(50 << 20, '\0')))) + body);
    // A frame whose size runs past its tag, after a good one.
    const std::string broken = dir.file("broken.mp3");
    WriteAll(broken, Id3Tag(Id3Frame("TIT2", Latin1Text("Before")) + Id3Frame("TPE1", Latin1Text("x"), 0x7FFFFFF0)) + body);
    const std::string fifo = dir.file("pipe.mp3");
    // Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here,
    // so a reader that simply opened it would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string garbage = dir.file("noise.flac");
    MakeRandomBytes(garbage, 100000);
    // Sparse: a gigabyte of zeros costs no disk, and is scanned for a tag only up to the budget.
    const std::string zeros = dir.file("zeros.mp3");

    int argc = 1;
    char name[] = "unit_tests";
    char* argv[] = {name, nullptr};
    // Needed for the event loop below. Qt keeps references to argc and argv, so both are declared
    // before it and outlive it, and the worker, made later, is destroyed first.
    QCoreApplication app(argc, argv);
    TagWorker worker(covers);
    ASSERT_EQ(RunCommand({"truncate", "-s", "1G", zeros}), 0);
    std::map<QByteArray, TrackTags> got;
    // Answers are kept by path, so the order in which they arrive does not matter.
    QObject::connect(&worker, &TagWorker::Read, [&](const QByteArray& p, std::shared_ptr<const TrackTags> t) { got[p] = *t; });
    // A missing file must be answered too; the wait below counts all six requests.
    for (const std::string& p : {fifo, huge, broken, garbage, zeros, dir.file("missing.mp3")}) worker.Request(QByteArray::fromStdString(p));
    QElapsedTimer clock;
    clock.start();
    // A hang, not a speed: this bound is far above any machine's reading of these files.
    while (got.size() < 6 && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Must stop the test here: got[...] creates empty tags for an absent path, and the HasText
    // checks below would then pass without any answer.
    ASSERT_EQ(got.size(), 6u);
    const TrackTags& h = got[QByteArray::fromStdString(huge)];
    EXPECT_EQ(h.title, QStringLiteral("Big picture"));
    EXPECT_TRUE(h.coverFile.isEmpty());
    // Passes both when the cache folder was never made and when it is empty.
    EXPECT_FALSE(QDir(covers).exists() && !QDir(covers).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(got[QByteArray::fromStdString(broken)].title, QStringLiteral("Before"));
    EXPECT_FALSE(got[QByteArray::fromStdString(fifo)].HasText());
    EXPECT_FALSE(got[QByteArray::fromStdString(garbage)].HasText());
    EXPECT_FALSE(got[QByteArray::fromStdString(zeros)].HasText());
}

TEST_F(TrackTagsTest, CoverCacheCleansOnlyItsOwnOldFiles) {
    CoverCache cache(covers);
    const QString fresh = cache.Store(Png());
    // The added bytes make it different content behind the same PNG start, so the cache stores a
    // second file.
    const QString old = cache.Store(Png() + "tail");
    ASSERT_FALSE(fresh.isEmpty());
    ASSERT_FALSE(old.isEmpty());
    EXPECT_TRUE(cache.Store("not a picture").isEmpty());
    // Lies in the cache's own folder, which the calls to Store have created by now, under a name
    // the cache did not give.
    const QString foreign = covers + QStringLiteral("/mine.jpg");
    WriteAll(foreign.toStdString(), "x");
    // The fields are access time and then modification time. Only the second is set to 400 days
    // ago, well past the 180 passed to Clean.
    const utimbuf longAgo{0, QDateTime::currentSecsSinceEpoch() - 400 * 86400};
    for (const QString& p : {old, foreign}) ::utime(QFile::encodeName(p).constData(), &longAgo);
    cache.Clean(180, 100);
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(foreign));
    // With the second limit at 0 even a new file of the cache has to go.
    cache.Clean(180, 0);
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(TrackTagsTest, MidiTrackNameAndTextEvents) {
    // Builds a whole meta event: no delay, FF, the type (1 is text, 3 is a track name), the length
    // as a variable-length number, then the text.
    const auto meta = [](int type, const std::string& text) { return MidiEvent(0, std::string{'\xFF', char(type)} + MidiVarLen(uint32_t(text.size())) + text); };
    const std::string cp1251Name = Cp1251(QStringLiteral("Калинка")).toStdString();
    struct Case {
        const char* what;
        std::string file;
        const char* name;
        const char* text;
    };
    // The cut row keeps 8 bytes of track header, the 8 bytes of the "Kept" event (delay, FF, type,
    // length, four letters) and 6 bytes of the next: its four leading bytes and "Cu" of a name
    // declared as 12 long. A half name is dropped, while what came before it stays. In the first
    // row the second track's "Piano" must not replace "Song".
    const Case cases[] = {
        {"type 1, name and text", MidiFile(1, 96, {MidiTrack(meta(3, "Song") + meta(1, "A text") + MidiEndOfTrack()), MidiTrack(meta(3, "Piano"))}), "Song", "A text"},
        {"after notes in running status",
         MidiFile(0, 96, {MidiTrack(MidiNote(0, 60) + MidiEvent(10, std::string("\x40\x00", 2)) + meta(3, "Late") + MidiEndOfTrack())}), "Late", ""},
        {"cut inside the name", MidiFile(0, 96, {MidiTrack(meta(1, "Kept") + meta(3, "Cut off here")).substr(0, 8 + 8 + 6)}), "", "Kept"},
        {"length past the track", MidiFile(0, 96, {MidiTrack(meta(3, "Name"), 1000)}), "Name", ""},
        {"stray system byte ends the walk", MidiFile(0, 96, {MidiTrack(MidiEvent(0, "\xF2") + meta(3, "Never"))}), "", ""},
        {"not MIDI", "RIFF1234WAVEfmt ", "", ""},
    };
    for (const Case& c : cases) {
        const MidiText t = ReadMidiText(reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size());
        // The walk hands back raw bytes; turning them into text is left to the reader, which the
        // last check of this test covers.
        EXPECT_EQ(t.trackName, QByteArray(c.name)) << c.what;
        EXPECT_EQ(t.text, QByteArray(c.text)) << c.what;
    }
    // Through the reader: a .mid file's name, in Windows-1251 as Russian files have it.
    const std::string mid = dir.file("song.mid");
    WriteAll(mid, QByteArray::fromStdString(MidiFile(0, 96, {MidiTrack(meta(3, cp1251Name) + MidiNote(0, 60) + MidiNoteOff(96, 60) + MidiEndOfTrack())})));
    EXPECT_EQ(Read(mid).title, QStringLiteral("Калинка"));
}

TEST(TagsLineTest, ShowsWhatTheTagsHave) {
    TrackTags t;
    EXPECT_EQ(TagsLine(t), QString());
    t.album = QStringLiteral("Al");
    // An album alone gives no line; it is shown only in brackets behind a title.
    EXPECT_EQ(TagsLine(t), QString());
    t.title = QStringLiteral("Ti");
    EXPECT_EQ(TagsLine(t), QStringLiteral("Ti (Al)"));
    t.artists = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(TagsLine(t), QStringLiteral("A, B — Ti (Al)"));
    t.album.clear();
    t.title.clear();
    // Artists alone are enough for a line, with no dash left hanging.
    EXPECT_EQ(TagsLine(t), QStringLiteral("A, B"));
}

}  // namespace
}  // namespace ksr::test
