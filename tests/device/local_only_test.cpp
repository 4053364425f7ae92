// The device reads the one local file it opened and nothing else: no text handed over as a file
// name and no content of a file makes the engine reach a network. A listener on the loopback
// address, named by every URL in these files, must see no contact at all.
#include <fstream>
#include <functional>
#include <string>

#include "device_fixture.h"
#include "platform/errors.h"
#include "support/loopback_listener.h"

namespace ksr::test {
namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutLe(std::string& s, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = char((value >> (8 * i)) & 0xFF);
}

std::string Le(uint64_t value, int bytes) {
    std::string s(size_t(bytes), '\0');
    PutLe(s, 0, value, bytes);
    return s;
}

std::string Utf16(const std::string& ascii) {
    std::string s;
    for (char c : ascii) s += std::string{c, '\0'};
    return s;
}

// A real wma whose header also holds a script command of type "URL" pointing at the listener,
// the way a stream tells its player to open a web page.
void MakeWmaWithUrlCommand(const std::string& path, const std::string& url) {
    MakeTone(path, AudioFormat::Wma, 440, 0.5);
    std::string bytes = ReadAll(path);
    static const unsigned char kScriptCommand[16] = {0x30, 0x1A, 0xFB, 0x1E, 0x62, 0x0B, 0xD0, 0x11,
                                                     0xA3, 0x9B, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};
    static const unsigned char kReserved[16] = {0xE3, 0xCB, 0x1A, 0x4B, 0x0B, 0x10, 0xD0, 0x11,
                                                0xA3, 0x9B, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};
    std::string body(reinterpret_cast<const char*>(kReserved), 16);
    body += Le(1, 2) + Le(1, 2);                                           // one command, one type
    body += Le(4, 2) + Utf16(std::string("URL") + '\0');                   // the type
    body += Le(100, 4) + Le(0, 2) + Le(url.size() + 1, 2) + Utf16(url + '\0');  // at 100 ms
    const std::string object =
        std::string(reinterpret_cast<const char*>(kScriptCommand), 16) + Le(24 + body.size(), 8) + body;
    // Right after the header object's own fields; its size and count take the new object in.
    const uint64_t headerSize = uint64_t(uint8_t(bytes[16])) | uint64_t(uint8_t(bytes[17])) << 8 |
                                uint64_t(uint8_t(bytes[18])) << 16 | uint64_t(uint8_t(bytes[19])) << 24;
    const uint32_t count = uint32_t(uint8_t(bytes[24])) | uint32_t(uint8_t(bytes[25])) << 8;
    bytes.insert(30, object);
    PutLe(bytes, 16, headerSize + object.size(), 8);
    PutLe(bytes, 24, count + 1, 4);
    WriteText(path, bytes);
}

struct FarCase {
    const char* name;
    // Makes the file (or the text) to open from the listener's URLs; returns what to open.
    std::function<std::string(const TempDir&, const LoopbackListener&)> make;
    // Plays: a real file. Refused: the engine would have fetched something, and Open says it was
    // refused. Fails: no media at all, in the engine's words.
    enum { Plays, Refused, Fails } outcome;
};

void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

class LocalOnlyTest : public SoundTest, public ::testing::WithParamInterface<FarCase> {};

TEST_P(LocalOnlyTest, NothingReachesTheNetwork) {
    LoopbackListener listener;
    const std::string path = GetParam().make(dir, listener);
    device->SetFileName(Bytes(path));
    QString error;
    try {
        device->Open();
        // Whatever opens is played for a while: a fetch may come only once data flows.
        try {
            device->Play();
        } catch (const KsrError&) {
        }
        WaitWhilePlaying(*device, 2);
    } catch (const KsrError& e) {
        error = e.message();
    }
    Pass(0.3);
    EXPECT_EQ(listener.contacts(), 0) << "something connected to " << listener.url("http");
    EXPECT_EQ(error.isEmpty(), GetParam().outcome == FarCase::Plays) << error.toStdString();
    if (GetParam().outcome == FarCase::Refused) {
        EXPECT_EQ(error, QString::fromLatin1(kUnknownErrorCode));
    }
    device->Close();
}

std::string Write(const TempDir& d, const char* name, const std::string& text) {
    WriteText(d.file(name), text);
    return d.file(name);
}

std::string HlsMedia(const LoopbackListener& l) {
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n" +
           l.url("http", "/seg0.ts") + "\n#EXTINF:2.0,\n" + l.url("http", "/seg1.ts") + "\n#EXT-X-ENDLIST\n";
}

std::string Dash(const LoopbackListener& l) {
    return "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
           "mediaPresentationDuration=\"PT4S\" minBufferTime=\"PT1S\" "
           "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n<BaseURL>" +
           l.url("http", "/") +
           "</BaseURL>\n<Period><AdaptationSet mimeType=\"audio/mp4\"><Representation id=\"a\" "
           "bandwidth=\"64000\" codecs=\"mp4a.40.2\"><BaseURL>a.mp4</BaseURL><SegmentBase "
           "indexRange=\"0-100\"/></Representation></AdaptationSet></Period>\n</MPD>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalOnlyTest,
    ::testing::Values(
        FarCase{"http_url_as_file_name", [](const TempDir&, const LoopbackListener& l) { return l.url("http", "/x.mp3"); }, FarCase::Fails},
        FarCase{"rtsp_url_as_file_name", [](const TempDir&, const LoopbackListener& l) { return l.url("rtsp", "/x.wma"); }, FarCase::Fails},
        FarCase{"mms_url_as_file_name", [](const TempDir&, const LoopbackListener& l) { return l.url("mms", "/x.wma"); }, FarCase::Fails},
        FarCase{"udp_url_as_file_name", [](const TempDir&, const LoopbackListener& l) { return l.url("udp", ""); }, FarCase::Fails},
        FarCase{"hls_playlist_as_mp3",
                [](const TempDir& d, const LoopbackListener& l) { return Write(d, "live.mp3", HlsMedia(l)); }, FarCase::Refused},
        FarCase{"hls_playlist_as_wav",
                [](const TempDir& d, const LoopbackListener& l) { return Write(d, "live.wav", HlsMedia(l)); }, FarCase::Refused},
        FarCase{"hls_master_playlist_as_wma",
                [](const TempDir& d, const LoopbackListener& l) {
                    return Write(d, "master.wma",
                                 "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000,CODECS=\"mp4a.40.2\"\n" +
                                     l.url("http", "/low.m3u8") + "\n");
                }, FarCase::Refused},
        FarCase{"dash_manifest_as_wma",
                [](const TempDir& d, const LoopbackListener& l) { return Write(d, "film.wma", Dash(l)); }, FarCase::Refused},
        FarCase{"sdp_session_as_wav",
                [](const TempDir& d, const LoopbackListener& l) {
                    return Write(d, "session.wav",
                                 "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=radio\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                                 "a=control:" + l.url("rtsp", "/radio") + "\r\nm=audio " +
                                     std::to_string(l.udpPort()) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n");
                }, FarCase::Refused},
        FarCase{"smil_as_mp3",
                [](const TempDir& d, const LoopbackListener& l) {
                    return Write(d, "show.mp3", "<?xml version=\"1.0\"?>\n<smil><body><audio src=\"" +
                                                    l.url("http", "/a.mp3") + "\"/></body></smil>\n");
                }, FarCase::Fails},
        FarCase{"asx_as_wma",
                [](const TempDir& d, const LoopbackListener& l) {
                    return Write(d, "list.wma", "<asx version=\"3.0\"><entry><ref href=\"" + l.url("http", "/a.wma") +
                                                    "\"/></entry><entry><ref href=\"" + l.url("mms", "/b") +
                                                    "\"/></entry></asx>\n");
                }, FarCase::Fails},
        FarCase{"ram_as_mp3",
                [](const TempDir& d, const LoopbackListener& l) {
                    return Write(d, "radio.mp3", l.url("rtsp", "/a.rm") + "\n" + l.url("http", "/b.ra") + "\n");
                }, FarCase::Fails},
        FarCase{"pls_as_wma",
                [](const TempDir& d, const LoopbackListener& l) {
                    return Write(d, "radio.wma", "[playlist]\nNumberOfEntries=1\nFile1=" + l.url("http", "/s") +
                                                     "\nLength1=-1\nVersion=2\n");
                }, FarCase::Fails},
        FarCase{"wma_with_url_script_command",
                [](const TempDir& d, const LoopbackListener& l) {
                    MakeWmaWithUrlCommand(d.file("tone.wma"), l.url("http", "/page.html"));
                    return d.file("tone.wma");
                }, FarCase::Plays}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ksr::test
