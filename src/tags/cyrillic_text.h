#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace ksr {

// Decodes the texts of one tag stored as Latin-1 (ID3v1, ID3v2's Latin-1 frames, MIDI text
// events). Old Russian collections wrote Windows-1251 there, and some taggers wrote UTF-8: the
// decision is taken once for the whole tag, by how all its bytes read together, so a short field
// ("Я") follows its longer neighbours.
std::vector<QString> DecodeLatin1Tag(const std::vector<QByteArray>& fields);

}  // namespace ksr
