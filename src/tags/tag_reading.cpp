/*
 * Reads a track's tags and cover into TrackTags. TagReader::Read sends MIDI names to ReadMidiText
 * and gives other files to TagLib through a BoundedStream, which limits the bytes and time spent.
 * ReadContainer chooses which tag supplies the text and offers the pictures to one best Picture.
 * DecodeText then turns the text into strings, passing the Latin-1 values through DecodeLatin1Tag
 * together, and FillFromText copies them into the fields. An embedded picture goes to the cover
 * cache; when no file comes of that, FolderCover looks beside the track.
 */
#include "tags/tag_reading.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/textidentificationframe.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include "tags/cyrillic_text.h"
#include "tags/midi_text.h"

namespace ksr {
namespace {

// TagLib's complaints about broken files would go to standard error, line by line.
class QuietListener : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

// The listener is global to TagLib, which keeps the pointer, so it is a static object and is set
// once however many readers are built.
void QuietTagLib() {
    static std::once_flag once;
    static QuietListener quiet;
    std::call_once(once, [] { TagLib::setDebugListener(&quiet); });
}

// A file as the tag library sees it: read-only, and ended once the budget is spent or a stop
// is asked for.
class BoundedStream : public TagLib::IOStream {
public:
    // A null stop means that only the byte and time limits apply. The clock starts here, so
    // TagLib's detection of the format counts against the time as well.
    BoundedStream(const char* path, const std::atomic<bool>* stop) : file_(path, true), stop_(stop) { clock_.start(); }
    TagLib::FileName name() const override { return file_.name(); }
    TagLib::ByteVector readBlock(unsigned long length) override {
        // An empty block looks like the end of the file, so TagLib's parsers finish with what they
        // have.
        if (Spent()) return {};
        // left_ is above zero here, as Spent has just checked, and cutting the request to it keeps
        // the total within kMaxTagReadBytes.
        const TagLib::ByteVector block = file_.readBlock(std::min<unsigned long>(length, static_cast<unsigned long>(left_)));
        left_ -= qint64(block.size());
        return block;
    }
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return file_.isOpen(); }
    // Once spent, a scan that steps through the whole file block by block (as a backward search
    // for an MPEG frame does) costs no system call per step.
    void seek(long offset, Position p) override {
        if (!Spent()) return file_.seek(offset, p);
        // From here on only position_ moves: seek(-128, End) in a file of 5000 bytes gives 4872,
        // and tell reports it.
        const long base = p == Beginning ? 0 : p == Current ? position_ : length();
        position_ = base + offset;
    }
    void clear() override { file_.clear(); }
    long tell() const override { return Spent() ? position_ : file_.tell(); }
    long length() override {
        // -1 means not asked yet. The length is kept because scans ask for it repeatedly, also
        // after the budget is spent.
        if (length_ < 0) length_ = file_.length();
        return length_;
    }
    void truncate(long) override {}

private:
    // Spending is one-way: even if the stop flag is cleared later, the stream stays ended. The
    // real position is copied once, at the change, so that seek and tell carry on from it. The two
    // fields are mutable because tell, a const method, can be the call that notices.
    bool Spent() const {
        if (spent_) return true;
        if (left_ > 0 && !(stop_ && stop_->load()) && clock_.elapsed() < kMaxTagReadMs) return false;
        spent_ = true;
        position_ = file_.tell();
        return true;
    }
    TagLib::FileStream file_;
    const std::atomic<bool>* stop_;
    qint64 left_ = kMaxTagReadBytes;
    QElapsedTimer clock_;
    long length_ = -1;
    mutable bool spent_ = false;
    mutable long position_ = 0;
};

QString FromTagLib(const TagLib::String& s) { return QString::fromStdWString(s.toWString()).trimmed(); }

// The text of a tag, and which of its keys were stored as Latin-1.
struct TagText {
    TagLib::PropertyMap properties;
    std::set<TagLib::String> latin1Keys;
    // Set for tags that state no encoding per value (ID3v1, RIFF INFO); DecodeText then treats
    // every key as Latin-1, whatever latin1Keys holds.
    bool allLatin1 = false;
};

// The properties give the text but not how it was stored, so a second pass over the text frames
// notes the keys of those marked Latin-1. If two frames share a key, one Latin-1 frame marks it
// for both; DecodeText therefore looks at each value again.
TagText Id3v2Text(TagLib::ID3v2::Tag* tag) {
    TagText t{tag->properties(), {}, false};
    for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
        auto* text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frame);
        if (!text || text->textEncoding() != TagLib::String::Latin1) continue;
        for (const auto& [key, values] : text->asProperties()) t.latin1Keys.insert(key);
    }
    return t;
}

struct Picture {
    TagLib::ByteVector data;
    bool front = false;
};

// The front cover if there is one, else the first picture; none larger than the bound.
void Offer(Picture& best, const TagLib::ByteVector& data, bool front) {
    if (data.isEmpty() || qint64(data.size()) > kMaxCoverBytes) return;
    // A front cover replaces a picture of another kind but not an earlier front cover, so among
    // equals the order of the Offer calls decides.
    if (best.data.isEmpty() || (front && !best.front)) best = {data, front};
}

void Id3v2Picture(TagLib::ID3v2::Tag* tag, Picture& best) {
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"])
        if (auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame))
            Offer(best, p->picture(), p->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
}

void XiphPicture(TagLib::Ogg::XiphComment* tag, Picture& best) {
    for (TagLib::FLAC::Picture* p : tag->pictureList()) Offer(best, p->data(), p->type() == TagLib::FLAC::Picture::FrontCover);
}

void ApePicture(TagLib::APE::Tag* tag, Picture& best) {
    // "Cover Art (Front)": a file name, a zero, then the picture.
    const auto& items = tag->itemListMap();
    // TagLib holds APE item keys in upper case, so the lookup has to use it too.
    const auto it = items.find("COVER ART (FRONT)");
    if (it == items.end()) return;
    const TagLib::ByteVector value = it->second.binaryData();
    const int zero = value.find('\0');
    // find gives -1 when there is no zero; the value is then passed over, as nothing marks where a
    // picture starts.
    if (zero >= 0) Offer(best, value.mid(uint(zero) + 1), true);
}

// What a file of one of TagLib's kinds says: its text, and its picture in best.
TagText ReadContainer(TagLib::File* file, Picture& best) {
    // Text comes from the first tag that has any, in the order ID3v2, APE, ID3v1; they are not
    // merged. Pictures are collected apart from that: an APE front cover can replace an ID3v2
    // picture of another kind even when the text is ID3v2's.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        TagText t;
        if (mpeg->hasID3v2Tag()) {
            t = Id3v2Text(mpeg->ID3v2Tag());
            Id3v2Picture(mpeg->ID3v2Tag(), best);
        }
        if (mpeg->hasAPETag()) {
            ApePicture(mpeg->APETag(), best);
            if (t.properties.isEmpty()) t = {mpeg->APETag()->properties(), {}, false};
        }
        if (t.properties.isEmpty() && mpeg->hasID3v1Tag()) t = {mpeg->ID3v1Tag()->properties(), {}, true};
        return t;
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        TagText t;
        if (wav->hasID3v2Tag()) {
            t = Id3v2Text(wav->ID3v2Tag());
            Id3v2Picture(wav->ID3v2Tag(), best);
        }
        // RIFF INFO holds 8-bit text of no stated encoding.
        if (t.properties.isEmpty() && wav->hasInfoTag()) t = {wav->InfoTag()->properties(), {}, true};
        return t;
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        for (TagLib::FLAC::Picture* p : flac->pictureList()) Offer(best, p->data(), p->type() == TagLib::FLAC::Picture::FrontCover);
        if (flac->hasXiphComment()) XiphPicture(flac->xiphComment(), best);
        // An ID3v2 tag on a FLAC file counts only when there is no Xiph comment, for text and
        // picture alike.
        if (flac->hasID3v2Tag() && !flac->hasXiphComment()) {
            Id3v2Picture(flac->ID3v2Tag(), best);
            return Id3v2Text(flac->ID3v2Tag());
        }
        return {file->properties(), {}, false};
    }
    // The remaining kinds differ only in where their pictures lie; their text comes from the
    // common properties call at the end.
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(file); ape && ape->hasAPETag()) ApePicture(ape->APETag(), best);
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file); mp4 && mp4->hasMP4Tag()) {
        TagLib::MP4::Tag* tag = mp4->tag();
        // MP4 covers carry no picture type, so each is offered as a front cover and the first
        // within the size bound stays.
        if (tag->contains("covr"))
            for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList()) Offer(best, art.data(), true);
    }
    if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        TagLib::ASF::Tag* tag = asf->tag();
        if (tag && tag->contains("WM/Picture"))
            for (const TagLib::ASF::Attribute& a : tag->attribute("WM/Picture")) {
                const TagLib::ASF::Picture p = a.toPicture();
                if (p.isValid()) Offer(best, p.picture(), p.type() == TagLib::ASF::Picture::FrontCover);
            }
    }
    // Ogg files hand out their Xiph comment as the general tag, so this one cast serves the
    // several Ogg codecs.
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) XiphPicture(xiph, best);
    return {file->properties(), {}, false};
}

// The texts of the keys we show, each decoded by how its tag stored it.
QHash<QString, QStringList> DecodeText(const TagText& t) {
    static const char* const kKeys[] = {"TITLE", "ARTIST", "ALBUM", "ALBUMARTIST", "TRACKNUMBER", "DISCNUMBER", "DATE", "GENRE"};
    // The encoding is judged over all Latin-1 values at once, so they are gathered first and
    // decoded in one call. Each leaves an empty string in out, and latin1Slots records its key and
    // index. A Latin-1 title and two Latin-1 artists give the slots (TITLE, 0), (ARTIST, 0),
    // (ARTIST, 1), and decoded[2] goes to the second artist.
    std::vector<QByteArray> latin1;
    std::vector<std::pair<QString, size_t>> latin1Slots;
    QHash<QString, QStringList> out;
    for (const char* key : kKeys) {
        const auto it = t.properties.find(key);
        if (it == t.properties.end()) continue;
        const bool fromLatin1 = t.allLatin1 || t.latin1Keys.count(key) > 0;
        // The reference holds through the inner loop because out gets no new key until the next
        // round.
        QStringList& values = out[QString::fromLatin1(key)];
        for (const TagLib::String& v : it->second) {
            // A value with a character above 0xFF cannot be turned back into single bytes, so it
            // is taken as TagLib decoded it.
            if (fromLatin1 && v.isLatin1()) {
                latin1Slots.emplace_back(QString::fromLatin1(key), size_t(values.size()));
                // to8Bit(false) writes one byte per character, which gives back the stored bytes
                // for the decoder to judge.
                latin1.push_back(QByteArray(v.to8Bit(false).c_str()));
                values.push_back({});
            } else {
                values.push_back(FromTagLib(v));
            }
        }
    }
    const std::vector<QString> decoded = DecodeLatin1Tag(latin1);
    for (size_t i = 0; i < decoded.size(); ++i) out[latin1Slots[i].first][int(latin1Slots[i].second)] = decoded[i].trimmed();
    // Empty values are removed only after the slots are filled; doing it sooner would shift the
    // recorded indexes.
    for (QStringList& values : out) values.removeAll(QString());
    return out;
}

int LeadingNumber(const QStringList& values) {
    if (values.isEmpty()) return 0;
    // "3/12" gives 3 and "A5" gives 0. At most six digits are taken, so toInt cannot overflow.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,6})"));
    const QRegularExpressionMatch m = number.match(values.first());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString IsoDate(const QStringList& values) {
    if (values.isEmpty()) return {};
    // "2004-05-17T10:00" gives "2004-05-17", "2004/05" gives "2004", and a year of "0000" gives
    // nothing.
    static const QRegularExpression date(QStringLiteral("^\\s*(\\d{4})(-\\d{2}(-\\d{2})?)?"));
    const QRegularExpressionMatch m = date.match(values.first());
    if (!m.hasMatch() || m.captured(1).toInt() == 0) return {};
    return m.captured(0).trimmed();
}

void FillFromText(const QHash<QString, QStringList>& text, TrackTags& tags) {
    // A missing key yields an empty list, and value(0) on that an empty string, so absent tags
    // need no test.
    tags.title = text.value(QStringLiteral("TITLE")).value(0);
    tags.artists = text.value(QStringLiteral("ARTIST"));
    tags.album = text.value(QStringLiteral("ALBUM")).value(0);
    tags.albumArtists = text.value(QStringLiteral("ALBUMARTIST"));
    tags.trackNumber = LeadingNumber(text.value(QStringLiteral("TRACKNUMBER")));
    tags.discNumber = LeadingNumber(text.value(QStringLiteral("DISCNUMBER")));
    tags.date = IsoDate(text.value(QStringLiteral("DATE")));
    tags.genres = text.value(QStringLiteral("GENRE"));
}

bool IsMidiName(const QString& name) {
    // The suffix is what follows the last dot, in lower case, so "Song.MID" counts.
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("mid") || suffix == QLatin1String("midi") || suffix == QLatin1String("kar") ||
           suffix == QLatin1String("rmi");
}

void ReadMidiTags(const QByteArray& path, TrackTags& tags) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray head = file.read(qint64(kMidiTextMaxBytes));
    const MidiText text = ReadMidiText(reinterpret_cast<const unsigned char*>(head.constData()), size_t(head.size()));
    // Both texts are decoded in one call so that they share one encoding; the first text event
    // becomes the title only when the track has no name.
    const std::vector<QString> decoded = DecodeLatin1Tag({text.trackName, text.text});
    tags.title = decoded[0].isEmpty() ? decoded[1] : decoded[0];
}

}  // namespace

QString TagsLine(const TrackTags& tags) {
    // An album alone gives no line. Artists A and B, title T and album L give "A, B — T (L)";
    // without a title it is "A, B (L)".
    if (tags.title.isEmpty() && tags.artists.isEmpty()) return {};
    QString line = tags.artists.join(QStringLiteral(", "));
    if (!tags.title.isEmpty()) line += (line.isEmpty() ? QString() : QStringLiteral(" — ")) + tags.title;
    if (!tags.album.isEmpty()) line += QStringLiteral(" (") + tags.album + QLatin1Char(')');
    return line;
}

// Only the pointer to the stop flag is kept, so the flag must outlive the reader's use. TagLib is
// silenced here, before the first Read.
TagReader::TagReader(QString coverFolder, const std::atomic<bool>* stop) : covers_(std::move(coverFolder)), stop_(stop) { QuietTagLib(); }

// Folders without a cover are remembered too, as an empty string, so a folder is listed once and a
// picture added later is not seen until the map is cleared.
QString TagReader::FolderCover(const QString& folder) {
    const auto known = folderCovers_.constFind(folder);
    if (known != folderCovers_.constEnd()) return *known;
    // Ordered as players look for them: the first name found wins.
    static const QString kNames[] = {QStringLiteral("cover"), QStringLiteral("folder"), QStringLiteral("front"),
                                     QStringLiteral("albumart"), QStringLiteral("album art"), QStringLiteral("albumartlarge")};
    QString found;
    // rank is the index of the best name so far and starts one past the last. Once folder.jpg is
    // found it is 1, so only "cover" is still tried; between cover.jpg and cover.png the first
    // listed stays.
    int rank = int(std::size(kNames));
    // The patterns are matched by case but the base name is not: Cover.jpg is considered,
    // cover.JPG is not listed.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png")},
                                                          QDir::Files | QDir::Readable | QDir::CaseSensitive | QDir::Hidden);
    for (const QFileInfo& f : files) {
        const QString base = f.completeBaseName().toLower();
        for (int i = 0; i < rank; ++i)
            if (base == kNames[i] && f.size() <= kMaxCoverBytes) {
                rank = i;
                found = f.absoluteFilePath();
            }
    }
    // The folders of a large list are few; a bound keeps a list of many from growing this.
    if (folderCovers_.size() > 4096) folderCovers_.clear();
    folderCovers_.insert(folder, found);
    return found;
}

TrackTags TagReader::Read(const QByteArray& path) {
    TrackTags tags;
    // A FIFO or a device would block the reader for ever; only plain files are read.
    struct stat st {};
    // stat follows symbolic links, so a link to a plain file is read. A path that fails here
    // returns without a folder cover as well.
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return tags;
    const QString name = QFile::decodeName(path);
    Picture picture;
    if (IsMidiName(name)) {
        ReadMidiTags(path, tags);
    } else {
        // FileRef does not own the stream, so the stream is declared first and destroyed last. The
        // false skips the audio properties, which are not needed here and would cost reading.
        BoundedStream stream(path.constData(), stop_);
        TagLib::FileRef ref(&stream, false);
        // A file of no known kind leaves the text empty but still gets a folder cover below.
        if (stream.isOpen() && !ref.isNull()) FillFromText(DecodeText(ReadContainer(ref.file(), picture)), tags);
    }
    if (!picture.data.isEmpty())
        tags.coverFile = covers_.Store(QByteArray(picture.data.data(), int(picture.data.size())));
    // This also catches an embedded picture that Store turned down or could not write.
    if (tags.coverFile.isEmpty()) tags.coverFile = FolderCover(QFileInfo(name).absolutePath());
    return tags;
}

}  // namespace ksr
