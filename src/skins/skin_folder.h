#pragma once
// Where the skins lie: the catalogue of their names, and each skin's folder of bitmaps and its
// colour file, beside the program.
#include <QByteArray>
#include <QString>
#include <vector>

namespace ksr {

// The names of the skins, one per line of the catalogue, as they stand.
std::vector<QByteArray> SkinCatalogue();

// A skin's folder, from its name in the catalogue; File names a file in it.
class SkinFolder {
public:
    explicit SkinFolder(const QByteArray& name);
    QString File(const char* file) const { return folder_ + QString::fromLatin1(file); }

private:
    QString folder_;
};

}  // namespace ksr
