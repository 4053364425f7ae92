#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "media/engine/element_position.h"
#include "media/engine/engine_worker.h"
#include "media/engine/gapless_queue.h"
#include "media/engine/video_frames.h"
#include "media/volume_value.h"

struct _GstElement;

namespace ksr {

struct Mp3SeekTable;

// What the engine reported since the last look.
struct PipelineNews {
    bool ended = false;            // end of stream
    bool failed = false;           // an error: the pipeline is of no more use
    QString error;                 // the first error's text
};

// One playbin for one local file, from building to teardown. Every call that can block (state
// changes, flushing seeks, stopping) runs on the pipeline's own worker under a bound, so a
// pipeline whose streaming thread hangs costs the caller no more than that bound and is then
// left to stop on its own. Engine errors, warnings and missing decoders are written to stderr as
// they are read.
class Pipeline : public PositionSource {
public:
    enum class State { Paused, Playing };
    enum class Wait { Reached, Failed, TimedOut };

    struct Setup {
        QByteArray uri;                 // file:// URI of the element
        QByteArray file;                // the same as a path: the only file the engine may read
        uint32_t gains = kFullVolume;   // a wave-out volume value
        std::shared_ptr<VideoFrames> frames;
        // Where the element that follows comes from (may be null: the pipeline ends with its own).
        std::shared_ptr<GaplessQueue> next;
        // Where in the element the file given starts (a MIDI copy cut at a seek): added to
        // every position the engine gives.
        int offsetMs = 0;
        // Where the file's mp3 frames lie (may be null): handed to the engine's parser, so a seek
        // goes straight to its place instead of walking the frames before it.
        std::shared_ptr<const Mp3SeekTable> seekTable;
        int decoderDelaySamples = 0;  // what the element's decoder puts before its sound
    };

    static std::unique_ptr<Pipeline> Build(const Setup& setup);  // null without playbin
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Asks for a state; false when the engine refused it or the request did not return in time.
    bool SetState(State state);
    // Waits for the asked state to be reached (a preroll), at most `bound`.
    Wait WaitForState(std::chrono::milliseconds bound);
    // Requests handed to the worker in order, without waiting for them (a seek is flushing and
    // accurate): the transport buttons and the held steps never wait on the engine.
    void SetStateSoon(State state);
    void SeekSoon(int ms);
    bool Settling() override;
    // True once since the engine refused a state asked for without waiting.
    bool TakeRefusedRequest();

    std::optional<int> PositionMs() override;
    // Once the engine plays the next element, its positions are that one's own.
    void DropOffset() { offset_ms_ = 0; }
    std::optional<int> DurationMs();
    // Width and height of the first video stream, once prerolled; nothing without a picture.
    std::optional<std::pair<int, int>> VideoSize();
    // Whether it has a sound stream, once prerolled.
    bool HasSound();
    // The picture is decoded whether seen or not (an element with nothing but a picture).
    void DecodeEveryPicture() { video_->alone = true; }

    void SetGains(uint32_t value);
    // The size the picture is painted at (device pixels): it is scaled to it before it is
    // handed over, so no frame bigger than that is kept. 0 x 0: its own size.
    void SetPictureSize(int width, int height);
    // What the bus holds; with untilError, waits that long for an error (or a change of the
    // duration) if none is there yet.
    PipelineNews TakeNews(std::chrono::milliseconds untilError = std::chrono::milliseconds(0));
    // Why the engine was stopped from reading something other than the file; empty when it was not.
    QString Refusal() const;
    // False when no sound server answered and the sound goes nowhere.
    bool HasSoundOutput() const { return sound_output_; }
    bool Stuck() const { return worker_.Stuck(); }

    // How long a blocking request may take, and how long teardown is waited for.
    static constexpr std::chrono::milliseconds kRequestBound{3000};
    static constexpr std::chrono::milliseconds kStopBound{2000};

    struct Guard;  // what the engine's threads may read and refuse against

private:
    Pipeline() = default;

    // The GUI thread's, except the guard (the streaming threads, under its mutex) and
    // refused_soon_ (the worker, atomic).
    _GstElement* playbin_ = nullptr;
    _GstElement* mix_ = nullptr;
    _GstElement* video_sink_ = nullptr;  // playbin's
    std::shared_ptr<Guard> guard_;
    std::shared_ptr<VideoStream> video_;
    bool sound_output_ = false;
    bool seeking_ = false;
    int offset_ms_ = 0;
    std::shared_ptr<std::atomic<bool>> refused_soon_ = std::make_shared<std::atomic<bool>>(false);
    EngineWorker worker_;
};

}  // namespace ksr
