/*
 * Finds the top-level moov box of an MP4 and tallies its tracks by handler type, noting for the
 * first sound track whether its first sample entry is mp4a and whether its first non-empty edit
 * starts past the beginning of the media. One Walk serves a whole scan, so the nested searches
 * share its box count. A missing moov yields nothing; a broken or absent box further in just
 * leaves its details unset.
 */
#include "media/readers/mp4_boxes.h"

#include <cstdint>
#include <cstring>

#include "media/readers/byte_source.h"

namespace ksr {

namespace {

// Enough for any real file's box tree; a hostile one is cut off here.
constexpr int kMaxBoxes = 4096;
constexpr int kMaxDepth = 6;

uint64_t Be(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

struct Box {
    char type[4];
    uint64_t body = 0;  // where its content starts
    uint64_t end = 0;
};

class Walk {
public:
    explicit Walk(ByteSource& bytes) : bytes_(bytes) {}

    // The boxes in [from, to), one after another; false when a header runs past the end.
    template <class Each>
    void Children(uint64_t from, uint64_t to, Each each) {
        // The count runs on across calls on the same Walk: once 4096 boxes are visited, later
        // searches find nothing either.
        for (uint64_t at = from; at + 8 <= to && boxes_++ < kMaxBoxes;) {
            const unsigned char* h = bytes_.At(at, 8);
            if (!h) return;
            Box box;
            std::memcpy(box.type, h + 4, 4);
            uint64_t size = Be(h, 4);
            box.body = at + 8;
            if (size == 1) {
                const unsigned char* large = bytes_.At(at + 8, 8);
                if (!large) return;
                size = Be(large, 8);
                box.body = at + 16;
            } else if (size == 0) {
                size = to - at;
            }
            // A size smaller than the header, such as 4 where the header takes 8, would leave `at`
            // inside this box; comparing with to - at keeps a huge 64-bit size from wrapping at +
            // size.
            if (size < box.body - at || size > to - at) return;
            box.end = at + size;
            each(box);
            at = box.end;
        }
    }

    bool Is(const Box& box, const char* type) const { return std::memcmp(box.type, type, 4) == 0; }

    // The first child of the given type, searched along a path of types.
    std::optional<Box> Find(const Box& in, const char* type) {
        std::optional<Box> found;
        Children(in.body, in.end, [&](const Box& b) {
            if (!found && Is(b, type)) found = b;
        });
        return found;
    }

    const unsigned char* At(uint64_t pos, size_t n) { return bytes_.At(pos, n); }

private:
    ByteSource& bytes_;
    int boxes_ = 0;
};

void ReadTrack(Walk& walk, const Box& trak, Mp4Tracks* tracks) {
    const auto mdia = walk.Find(trak, "mdia");
    if (!mdia) return;
    const auto hdlr = walk.Find(*mdia, "hdlr");
    // The handler type comes after 4 bytes of version and flags and 4 more, hence offset 8 and a
    // body of at least 12.
    const unsigned char* handler = hdlr && hdlr->end - hdlr->body >= 12 ? walk.At(hdlr->body + 8, 4) : nullptr;
    if (!handler) return;
    if (std::memcmp(handler, "soun", 4) != 0) {
        ++tracks->other;
        return;
    }
    // Later sound tracks are only counted; aac and edited describe the first.
    if (tracks->audio++ > 0) return;
    // In stsd, the version and flags, the entry count and the first entry's size take 12 bytes;
    // that entry's type comes next.
    if (const auto minf = walk.Find(*mdia, "minf"))
        if (const auto stbl = walk.Find(*minf, "stbl"))
            if (const auto stsd = walk.Find(*stbl, "stsd"); stsd && stsd->end - stsd->body >= 16)
                if (const unsigned char* entry = walk.At(stsd->body + 12, 4))
                    tracks->aac = std::memcmp(entry, "mp4a", 4) == 0;
    const auto edts = walk.Find(trak, "edts");
    const auto elst = edts ? walk.Find(*edts, "elst") : std::nullopt;
    const unsigned char* head = elst && elst->end - elst->body >= 8 ? walk.At(elst->body, 8) : nullptr;
    if (!head) return;
    const bool wide = head[0] == 1;
    // Version 1 entries hold an 8-byte duration, an 8-byte media time and a 4-byte rate; otherwise
    // each takes 4 bytes.
    const uint64_t step = wide ? 20 : 12;
    const uint64_t count = Be(head + 4, 4);
    // The first edit that shows media (an empty one, -1, only delays it).
    for (uint64_t i = 0; i < count && i < 16; ++i) {
        const uint64_t at = elst->body + 8 + i * step;
        if (at + step > elst->end) return;
        const unsigned char* e = walk.At(at, size_t(step));
        if (!e) return;
        // The narrow form goes through int32_t to keep its sign: 0xFFFFFFFF becomes -1, an empty
        // edit, not 4294967295.
        const int64_t mediaTime = wide ? int64_t(Be(e + 8, 8)) : int64_t(int32_t(uint32_t(Be(e + 4, 4))));
        if (mediaTime == -1) continue;
        tracks->edited = mediaTime > 0;
        return;
    }
}

}  // namespace

std::optional<Mp4Tracks> ScanMp4(ByteSource& bytes) {
    Walk walk(bytes);
    std::optional<Box> moov;
    walk.Children(0, bytes.Size(), [&](const Box& b) {
        if (!moov && walk.Is(b, "moov")) moov = b;
    });
    if (!moov) return std::nullopt;
    Mp4Tracks tracks;
    walk.Children(moov->body, moov->end, [&](const Box& b) {
        if (walk.Is(b, "trak")) ReadTrack(walk, b, &tracks);
    });
    return tracks;
}

std::optional<Mp4Tracks> ScanMp4(const unsigned char* data, size_t size) {
    MemoryBytes bytes(data, size);
    return ScanMp4(bytes);
}

}  // namespace ksr
