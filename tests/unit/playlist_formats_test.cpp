// Lists written by other players, read through the one reader the load command, drops and the
// command line share: the entries each gives, in order, and what it reports.
#include "platform/errors.h"
#include "playlist/formats/playlist_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace ksr {
namespace {

// Binding the literal as an array lets N be deduced with its closing zero, so N - 1 bytes are
// kept. A QByteArray made from a bare pointer stops at the first zero byte: the ELF row would
// shrink from 15 bytes to 7.
template <size_t N>
QByteArray Bytes(const char (&data)[N]) { return QByteArray(data, N - 1); }  // keeps embedded NULs

// Builds the file bytes by hand, the mark FF FE and then each 16-bit unit low byte first, so the
// result does not depend on the host's byte order. For example, "ü" is U+00FC and becomes FC 00.
QByteArray Utf16Le(const QString& text) {
    QByteArray out("\xff\xfe");
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xff));
        // For ASCII text this byte is zero. Appending it as a single char keeps it, where
        // appending a zero-terminated string would add nothing.
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// One row of the table below. Expected paths are byte arrays, not QString, so a row can demand a
// file name that is not valid UTF-8, such as "/m/\xcf\xe5.mp3".
struct ListCase {
    const char* name;
    const char* file;                 // the list's own name
    // A bare literal given here ends at its first zero byte, so rows with zeros inside wrap the
    // literal in Bytes().
    QByteArray bytes;
    std::vector<QByteArray> paths;    // "@" stands for the list's folder
    std::vector<const char*> report;  // texts the one report holds; none: no report
};

// GoogleTest builds a new fixture for each row, so each row gets its own folder, deleted with the
// fixture. That is why many rows can reuse the name "l.pls" without seeing one another's file.
class ListFormatTest : public ::testing::TestWithParam<ListCase> {
protected:
    QTemporaryDir dir_;
};

TEST_P(ListFormatTest, EntriesAndReport) {
    const ListCase& c = GetParam();
    ASSERT_TRUE(dir_.isValid());
    const QString path = dir_.filePath(QString::fromUtf8(c.file));
    {
        // The inner block destroys f, which flushes and closes it. Without that, the reader below
        // could open the file while the bytes were still in QFile's buffer.
        QFile f(path);
        // Opened without the Text flag, so no line break is translated: rows with CR LF, LF or
        // lone CR reach the disk exactly as written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
    }
    // Put into file-name bytes, because the entries are compared as bytes and not as text.
    const QByteArray folder = QFile::encodeName(dir_.path());
    std::vector<QByteArray> expected;
    // Only a leading "@" is replaced, and the rest is joined on unchanged. "@/../up.wav" therefore
    // expects the ".." to remain in the path, not to be folded away.
    for (QByteArray p : c.paths) expected.push_back(p.startsWith('@') ? folder + p.mid(1) : p);

    const PlaylistRead read = ReadPlaylistFile(path);
    EXPECT_EQ(read.paths, expected);
    if (c.report.empty()) {
        EXPECT_TRUE(read.reports.isEmpty()) << read.reports.join("\n").toStdString();
    } else {
        // Must be an ASSERT: the lines below index reports[0], which does not exist when the list
        // is empty. All left-out entries of one list have to share this single report.
        ASSERT_EQ(read.reports.size(), 1) << read.reports.join("\n").toStdString();
        EXPECT_TRUE(read.reports[0].contains(path)) << read.reports[0].toStdString();
        // Fragments are searched for, not the whole text, so the wording between them is free to
        // change while the counts and scheme names are pinned.
        for (const char* part : c.report) {
            EXPECT_TRUE(read.reports[0].contains(QString::fromUtf8(part))) << read.reports[0].toStdString();
        }
    }
}

// Four tracks give three entries. The second is relative, with %20 for a space; the third is a web
// address, left out and counted in the report; the last offers two locations, of which only the
// first, decoded to "/m/п.mp3", is taken.
const char kXspf[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><title>Mix</title><trackList>"
    "<track><location>file:///m/a.mp3</location><title>A</title><duration>1000</duration></track>"
    "<track><location>b%20c.mp3</location></track>"
    "<track><location>http://radio.example/live</location></track>"
    "<track><location>file:///m/%D0%BF.mp3</location><location>file:///m/alt.mp3</location></track>"
    "</trackList></playlist>\n";

// Content decides how a list is read: "[playlist]" in either case or "#EXTM3U" under a .pls name
// selects a foreign format, while "[x].mp3" stays a plain own line. File numbers sort as numbers,
// so 3 comes before 10, and a repeated number keeps its place with the later value. Each entity
// from b to g repeats the one before it 16 times, so &g; would grow to 16^7 = 268,435,456
// characters; the entry before it must survive. GoogleTest needs the row names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFormatTest,
    ::testing::Values(
        ListCase{"pls_with_uris_crlf", "radio.pls",
                 "[playlist]\r\nNumberOfEntries=2\r\nFile1=file:///m/a.mp3\r\nTitle1=Song A\r\nLength1=12\r\n"
                 "File2=/m/b.wav\r\nTitle2=B\r\nLength2=-1\r\nVersion=2\r\n",
                 {"/m/a.mp3", "/m/b.wav"}, {}},
        ListCase{"pls_percent_encoded_cyrillic_lf", "l.pls",
                 "[playlist]\nFile1=file:///home/u/%D0%9C%D1%83%D0%B7%D1%8B%D0%BA%D0%B0/"
                 "%D0%BF%D0%B5%D1%81%D0%BD%D1%8F%201.mp3\n",
                 {"/home/u/Музыка/песня 1.mp3"}, {}},
        ListCase{"pls_percent_encoded_other_bytes", "l.pls", "[playlist]\nFile1=file:///m/%CF%E5.mp3\n",
                 {"/m/\xcf\xe5.mp3"}, {}},
        ListCase{"pls_gaps_in_n_in_the_order_of_n", "l.pls", "[Playlist]\nFile3=c.mp3\nFile1=a.mp3\nFile10=d.mp3\n",
                 {"@/a.mp3", "@/c.mp3", "@/d.mp3"}, {}},
        ListCase{"pls_repeated_n_keeps_the_last", "l.pls", "[playlist]\nFile1=a.mp3\nFile2=c.mp3\nfile1=b.mp3\n",
                 {"@/b.mp3", "@/c.mp3"}, {}},
        ListCase{"pls_relative_paths_from_the_lists_folder", "l.pls",
                 "[playlist]\r\nFile1=sub/a.mp3\r\nFile2=../up.wav\r\nFile3=Music\\win.mp3\r\nFile4=  /m/spaced.mp3  \r\n",
                 {"@/sub/a.mp3", "@/../up.wav", "@/Music/win.mp3", "/m/spaced.mp3"}, {}},
        ListCase{"pls_keys_that_are_not_files", "l.pls",
                 "[playlist]\nFileX=a.mp3\nFile=b.mp3\nFile-1=c.mp3\nfile2=d.mp3\nFile99999999999999999999999=e.mp3\n"
                 "Title1=f.mp3\nno equals sign\n",
                 {"@/d.mp3"}, {}},
        ListCase{"pls_bom_and_cr_only", "l.pls", "\xef\xbb\xbf[playlist]\rFile1=/m/a.mp3\rFile2=/m/b.mp3", {"/m/a.mp3", "/m/b.mp3"}, {}},
        ListCase{"pls_url_entries_left_out", "l.pls",
                 "[playlist]\nFile1=http://radio.example/stream\nFile2=/m/a.mp3\nFile3=HTTPS://x.example/y.mp3\n"
                 "File4=rtsp://cam.example/\n",
                 {"/m/a.mp3"}, {"пропущено записей: 3", "http, https, rtsp"}},
        ListCase{"pls_without_entries", "l.pls", "[playlist]\nNumberOfEntries=0\nVersion=2\n", {}, {}},
        ListCase{"m3u_utf8_with_extinf", "l.m3u", "#EXTM3U\n#EXTINF:123,Artist - Title\n/m/Песня.mp3\nrel.mp3\n\n",
                 {"/m/Песня.mp3", "@/rel.mp3"}, {}},
        ListCase{"m3u_windows_1251", "l.m3u", "#EXTM3U\r\n#EXTINF:5,\xcf\xe5\xf1\xed\xff\r\n\xcf\xe5\xf1\xed\xff.mp3\r\n",
                 {"@/Песня.mp3"}, {}},
        ListCase{"m3u_utf16_with_bom", "l.m3u", Utf16Le(QStringLiteral("#EXTM3U\r\n/m/ü.mp3\r\n")), {"/m/ü.mp3"}, {}},
        ListCase{"m3u8_bom_extinf_and_uri", "l.m3u8",
                 "\xef\xbb\xbf#EXTM3U\n#EXTINF:-1,Radio\n#EXTINF:10,A\nfile:///m/a%20b.mp3\nfile://localhost/m/c.mp3\n"
                 "file://server/share/d.mp3\n",
                 {"/m/a b.mp3", "/m/c.mp3", "//server/share/d.mp3"}, {}},
        ListCase{"m3u_without_header", "l.m3u", "a.mp3\n# a comment\n/m/b.mp3", {"@/a.mp3", "/m/b.mp3"}, {}},
        ListCase{"m3u_windows_places_kept", "l.m3u", "C:\\Music\\a.mp3\nD:/b.mp3\n\\\\srv\\share\\c.mp3\n",
                 {"C:\\Music\\a.mp3", "D:/b.mp3", "\\\\srv\\share\\c.mp3"}, {}},
        ListCase{"m3u_url_and_bad_entries", "l.m3u", Bytes("#EXTM3U\nhttp://x.example/a.mp3\nfile:///m/a%00b.mp3\n/m/ok.mp3\n"),
                 {"/m/ok.mp3"}, {"пропущено записей: 2", "http", "неверные записи: 1"}},
        ListCase{"extm3u_header_under_a_pls_name", "l.pls", "#EXTM3U\n/m/a.mp3\n", {"/m/a.mp3"}, {}},
        ListCase{"m3u_empty", "l.m3u", "#EXTM3U\n", {}, {}},
        ListCase{"xspf", "l.xspf", kXspf, {"/m/a.mp3", "@/b c.mp3", "/m/п.mp3"}, {"пропущено записей: 1", "http"}},
        ListCase{"xspf_cut_short", "l.xspf",
                 "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>/m/a.mp3</location></track>"
                 "<track><loc",
                 {"/m/a.mp3"}, {"XSPF", "прочитано записей: 1"}},
        ListCase{"xspf_entities_expanding_without_bound", "bomb.xspf",
                 "<?xml version=\"1.0\"?><!DOCTYPE playlist [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                 "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                 "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                 "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                 "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                 "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
                 "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>/m/a.mp3</location></track>"
                 "<track><location>&g;</location></track></trackList></playlist>",
                 {"/m/a.mp3"}, {"XSPF", "прочитано записей: 1"}},
        // The reader never opens what an entity names: the file's text does not come in.
        ListCase{"xspf_external_entity_not_read", "ext.xspf",
                 "<?xml version=\"1.0\"?><!DOCTYPE playlist [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                 "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>/m/&x;.mp3</location></track>"
                 "</trackList></playlist>",
                 {"/m/.mp3"}, {}},
        ListCase{"binary_under_an_m3u_name", "l.m3u", Bytes("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x03\x00>\x00"), {},
                 {"неверные записи: 1"}},
        // The player's own lists: lines byte for byte, nothing resolved, nothing reported.
        ListCase{"own_list", "own.pls", "C:\\Music\\a.mp3\r\n/m/\xcf\xe5.mp3\r\nb.wav\r\n\r\nhttp://x/y\r\n",
                 {"C:\\Music\\a.mp3", "/m/\xcf\xe5.mp3", "b.wav", "", "http://x/y"}, {}},
        ListCase{"own_list_starting_with_a_bracket", "own.pls", "<odd>.mp3\r\n[x].mp3\r\n", {"<odd>.mp3", "[x].mp3"}, {}},
        ListCase{"own_list_with_a_bom", "own.pls", "\xef\xbb\xbf/m/a.mp3\r\n", {"\xef\xbb\xbf/m/a.mp3"}, {}},
        ListCase{"empty_file", "own.pls", "", {}, {}},
        ListCase{"binary_file", "pic.pls", Bytes("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR"), {"\x89PNG", "\x1a"}, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A list that cannot be opened must throw, unlike a damaged one, which returns the entries it
// could give plus a report. The catch block is used instead of EXPECT_THROW because the message is
// checked too.
TEST(ListFormat, AListThatCannotBeReadRaisesTheOpenError) {
    QTemporaryDir dir;
    // The folder exists and is new, so the missing file is the sole cause of failure and the
    // system error is bound to be ENOENT.
    const QString missing = dir.filePath(QStringLiteral("gone.m3u"));
    try {
        ReadPlaylistFile(missing);
        FAIL() << "no error";
    } catch (const KsrError& e) {
        EXPECT_EQ(e.message(), CannotOpenFileMessage(missing, SystemErrorText(ENOENT)));
    }
}

}  // namespace
}  // namespace ksr
