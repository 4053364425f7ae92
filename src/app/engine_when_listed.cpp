#include "app/engine_when_listed.h"

#include <memory>

#include "media/loader/media_module.h"
#include "playlist/playlist.h"

namespace ksr {

void StartEngineWhenListed(Playlist& playlist, MediaModule& engine) {
    if (playlist.rowCount() > 0) {
        engine.StartEngineInBackground();
        return;
    }
    // Owned by the playlist, so the watch goes with it; deleted once it has started the engine.
    auto* watch = new QObject(&playlist);
    auto once = [watch, &playlist, &engine, done = std::make_shared<bool>(false)] {
        if (*done || playlist.rowCount() == 0) return;
        *done = true;
        engine.StartEngineInBackground();
        watch->deleteLater();
    };
    QObject::connect(&playlist, &QAbstractItemModel::rowsInserted, watch, once);
    QObject::connect(&playlist, &QAbstractItemModel::modelReset, watch, once);
}

}  // namespace ksr
