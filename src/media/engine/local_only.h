#pragma once
#include <QByteArray>
#include <QString>

struct _GstElement;

namespace ksr {

// Why path may not be handed to a reader: it names a FIFO, a device node, a socket or a folder
// (checked with stat, which opens nothing). Empty when it is a regular file or does not exist,
// so that a missing file still gets the engine's own message.
QString NotARegularFile(const QByteArray& path);

// Why the engine must not start element in a pipeline that plays the local file `file`
// (absolute): it reads from a network or a device, fetches what a playlist or manifest names, or
// reads a file other than `file`. Empty when it may run.
QString ForeignReader(_GstElement* element, const QByteArray& file);

// Takes every element that reads from a network or a device, or fetches what a manifest names,
// out of the engine's automatic choice, so that no file's content can make the engine plug one.
// Once per process, before the first pipeline.
void KeepEngineLocal();

// Why caps found no decoder when an element taken out by KeepEngineLocal would have handled them
// (what the engine reports as a missing decoder is then a refusal); empty when none would.
QString TakenOutFor(const struct _GstCaps* caps);

}  // namespace ksr
