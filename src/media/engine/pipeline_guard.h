#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

#include "media/engine/pipeline.h"
#include "media/readers/mp3_frames.h"

namespace ksr {

struct Pipeline::Guard {
    QByteArray file;  // with the mutex held: the element that follows is read from another file
    std::mutex mutex;
    QString refusal;
    std::shared_ptr<GaplessQueue> next;
    // The seek table and the file it belongs to; read where the engine's parser is set up.
    std::shared_ptr<const Mp3SeekTable> seekTable;
    QByteArray tableFile;
};

// Signal handlers of playbin, with a share of the guard as their data: "element-setup" refuses
// every element that would read something other than the file, "about-to-finish" hands over the
// element that follows.
void OnElementSetup(_GstElement* playbin, _GstElement* element, void* data);
void OnAboutToFinish(_GstElement* playbin, void* data);

}  // namespace ksr
