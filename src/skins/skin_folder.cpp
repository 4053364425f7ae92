/*
 * Builds skin paths under Bin/skins/ in the program's directory; the stored folder ends in a slash
 * because File appends the file name directly.
 */
#include "skins/skin_folder.h"

#include <QFile>

#include "platform/paths.h"
#include "platform/text_lines.h"

namespace ksr {
namespace {
QString SkinsDirectory() { return ProgramDirectory() + QStringLiteral("Bin/skins/"); }
}  // namespace

std::vector<QByteArray> SkinCatalogue() { return LoadTextLines(SkinsDirectory() + QStringLiteral("skins.txt")); }

SkinFolder::SkinFolder(const QByteArray& name) : folder_(SkinsDirectory() + QFile::decodeName(name) + '/') {}

}  // namespace ksr
