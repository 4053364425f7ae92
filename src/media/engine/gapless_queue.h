#pragma once
#include <QByteArray>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "media/engine/hand_over.h"

struct _GstElement;
struct _GstPad;
struct _GstSegment;
struct _GstEvent;

namespace ksr {

// The element that follows the playing one when it ends by itself. Just before the end the
// engine asks for it (playbin's about-to-finish) and gets it, so the sound runs on without a gap;
// when its first sound reaches the output, the queue checks that it is still the one wanted and
// silences it otherwise. Where that stands is one HandOver state, which the device moves too.
// Only files of sound alone whose length is exact are queued (the readers' or, for MP4, the
// engine's own), so a track that turns into the next one has the length it has on its own. What
// the engine's decoder puts in front of the sound (a WMA transform's frame, AAC's priming) is cut
// from an element that follows another, so the two join as they were recorded.
class GaplessQueue : public std::enable_shared_from_this<GaplessQueue> {
public:
    struct Element {
        QByteArray path;  // as the player named it
        QByteArray uri;
        QByteArray file;  // absolute: the file the engine will read
        std::optional<int> lengthMs;  // none: the engine's, once it plays
        std::shared_ptr<void> copy;   // the private copy the engine reads, if any
        int decoderDelaySamples = 0;
    };
    enum class Turn { None, Heard, Refused };

    GaplessQueue() = default;
    GaplessQueue(const GaplessQueue&) = delete;
    GaplessQueue& operator=(const GaplessQueue&) = delete;

    // GUI thread. The element to follow (empty: none); a bare name is taken against the current
    // directory now, as an Open now would.
    void SetNext(const QByteArray& path);
    QByteArray Next() const;
    // Reads the next element's file, once per change: the owner asks when the playing element
    // nears its end, so that clicking through the playlist reads no files.
    void PrepareNext();

    // Joins a new pipeline (its audio input pad; the delay of its own element's decoder); the
    // owner of the queue detaches it when the pipeline goes (the queue lives at least as long as
    // it is attached). Both reset the hand-over to Idle.
    void Attach(_GstElement* playbin, _GstPad* audioInput, int decoderDelaySamples = 0);
    void Detach();
    // Whether the playing element may run on into another one (not a picture: the display
    // follows each open on its own).
    void AllowTurn(bool allow);
    // Streaming thread, just before the end of playbin's element: what follows, now taken.
    // Asked while the element before is not yet the player's own (a short one ends before it is
    // heard), it waits, boundedly, for the player to take that one over and name what follows.
    std::optional<Element> TakeForEngine(_GstElement* playbin);

    // Any thread that plugs an element: the factory of each one, so that a decoder which takes
    // out its own delay is known before the data of its element arrives.
    void NoteDecoder(const char* factory);

    HandOver State() const;
    // GUI thread: the device's own moves (closed, taken over, played).
    bool Move(HandOver to);
    // GUI thread, in Standby: whether the pipeline plays exactly this element (path and uri as
    // an Open gives them; a private copy is known by its path); if so it is taken over, the
    // element is handed back, and the queue serves the one after it.
    std::optional<Element> TakeOver(const QByteArray& path, const QByteArray& uri);

    // GUI thread, while playing: whether the next element is now heard (the hand-over then
    // stands Switched), or was refused because it is no longer the one wanted, in which case the
    // current element counts as ended. remainingMs: how much of the current element is still to
    // be heard, or -1.
    Turn Check(int* remainingMs);

private:
    static int OnAudio(_GstPad* pad, void* info, void* self);
    long long RunningTimeNow() const;
    bool StillWanted() const;  // with the lock held
    void ResetTurnLocked();
    // The segment of the element that follows, moved past its decoder's delay and onto the end
    // of the element before (with the lock held).
    _GstEvent* JoinSegment(_GstEvent* segment);
    // The segment after a seek, moved past the decoder's delay as well (with the lock held).
    _GstEvent* SeekSegment(_GstEvent* segment) const;
    static void SkipDelay(_GstSegment* segment, unsigned long long delayNs);

    // The streaming thread writes state_, taken_, starts_, turnRunningTime_ and segment_, and
    // reads next_, nextPath_, allow_, prepared_, playbin_ and pad_, always under the lock; the GUI
    // thread takes it for those too. probe_ and latency_ are the GUI thread's alone, and so
    // is every write of playbin_, which it therefore reads without the lock.
    mutable std::mutex mutex_;
    std::optional<Element> next_;
    QByteArray nextPath_;
    bool prepared_ = false;
    bool allow_ = false;
    HandOver state_ = HandOver::Idle;
    std::optional<Element> taken_;  // from Armed on: the element the engine took
    int starts_ = 0;                  // stream starts the audio input has seen
    long long turnRunningTime_ = -1;  // ns of running time at which the next element starts
    _GstSegment* segment_ = nullptr;  // of the audio that now arrives
    int rate_ = 0;                    // of the audio that now arrives
    int cut_ = 0;                     // the decoder's delay in the element whose segment comes
    int ownDelay_ = 0;                // of the pipeline's own element
    int delay_ = 0;                   // of the element that now arrives
    bool sought_ = false;             // flushed by a seek: its next segment is the seek's
    bool selfTrimming_ = false;       // the element being plugged got a decoder that drops its delay
    bool trims_ = false;              // so did the one that now arrives
    bool joining_ = false;            // its segment is still to come
    long long lastEnd_ = -1;          // ns of running time at which the last buffer ends
    std::condition_variable changed_; // the player moved, named or took over something

    _GstElement* playbin_ = nullptr;
    _GstPad* pad_ = nullptr;
    unsigned long probe_ = 0;
    long long latency_ = -1;
};

}  // namespace ksr
