#pragma once
// What follows a track's end: the next entry with a wrap to the first (the default), the same
// entry again, or the next entry and a stop after the last. Named as MPRIS names them, which
// also serves wherever the mode is written down.
#include <QString>
#include <optional>

namespace ksr {

enum class LoopMode { None, Track, Playlist };

inline QString LoopName(LoopMode mode) {
    switch (mode) {
        case LoopMode::None: return QStringLiteral("None");
        case LoopMode::Track: return QStringLiteral("Track");
        case LoopMode::Playlist: break;
    }
    return QStringLiteral("Playlist");
}

inline std::optional<LoopMode> LoopFromName(const QString& name) {
    for (LoopMode m : {LoopMode::None, LoopMode::Track, LoopMode::Playlist})
        if (name == LoopName(m)) return m;
    return std::nullopt;
}

}  // namespace ksr
