#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "media/engine/element_position.h"
#include "media/engine/gapless_queue.h"
#include "media/media_device.h"

namespace ksr {

class Pipeline;
struct Mp3SeekTable;
class PipelineWaveOut;
struct VideoFrames;

// The media device over one GStreamer playbin at a time. Open is synchronous and bounded; what
// the file readers can time alone (mp3, raw wav, MIDI) is opened from them and gets a pipeline only
// when something needs sound. Only regular local files are read. Bus messages are polled inside
// the operations, so no GLib main loop is needed; the picture of a video is painted by Qt into a
// child widget of the display window. The sound runs on from one element into the next that the
// player names, and requests of the transport never wait on the engine.
class GstMediaDevice : public QObject, public MediaDevice {
    Q_OBJECT
public:
    // volume: the output volume whose gains every opened element gets (may be null: full volume).
    explicit GstMediaDevice(PipelineWaveOut* volume = nullptr, QObject* parent = nullptr);
    ~GstMediaDevice() override;

    void SetFileName(const QByteArray& path) override { file_ = path; }
    void SetNextFileName(const QByteArray& path) override;
    QByteArray FileName() const override { return file_; }
    void SetDisplay(QWidget* window) override;
    QWidget* Display() const override { return display_; }

    void Open() override;
    void Close() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void HoldPaused() override;
    void SetPosition(int ms) override;
    int Position() override;
    int Length() override;
    int Mode() override;
    DisplayRectangle GetDisplayRect() override;
    void SetDisplayRect(const DisplayRectangle& r) override;
    bool IsOpen() const override { return open_; }
    bool StoppedByItself() override;

    // Whether the open element has a picture, and the widget it is painted in (null without).
    bool HasPicture() const { return open_ && has_video_; }
    QWidget* PictureWidget() const;
    // Pictures the engine decoded for this device so far (none while nobody can see them).
    uint64_t DecodedPictures() const;
    // The text of the report that no sound output could be opened.
    static QString NoSoundOutputMessage();

private:
    // How long an open may take to preroll, and so a pipeline brought back to where it stood.
    static constexpr std::chrono::milliseconds kOpenBound{3000};

    enum class Request { Play, Stop, Pause, Seek };
    // What a look at the engine found that a getter leaves for the next request to carry out.
    enum class Due { Nothing, PauseAtEnd, Discard };

    void RequireOpen() const;
    // The prologue of the transport's requests; false when the device already stands where the
    // request would put it (a seek to `ms`, or a play), so there is nothing more to do.
    bool BeginRequest(Request request, int ms = 0);
    // readerMs: the length the readers found, if any; the engine is then not waited on for one.
    void OpenWithEngine(std::optional<int> readerMs);
    // from: where the element is to start; only a MIDI song's pipeline starts anywhere else
    // than at 0 (pipeline_from_ says where it did).
    bool BuildPipeline(int from = 0);
    void DestroyPipeline();
    // Open and stopped at its start; where a pipeline stands is not known yet.
    void StandOpenAtStart(int lengthMs);
    [[noreturn]] void FailOpen(const QString& text);
    void ReadLength();
    // Reads what the engine reported; changes the device's mode, but never the pipeline.
    void Poll();
    // Whether the look at the hand-over ended the open element.
    bool LookAtTurn(HandOver turn);
    void CarryOutDue();
    void EndedByItself();
    void StopPipelineHere(int mode);
    bool Resume();
    void SeekPipeline(int ms);
    void IssueSeek();
    // The pipeline ran on into the next element while this one is still the open one: it is of
    // no more use for this element.
    void LeaveTurn();
    void EndRunAhead();
    int QueryPosition();
    void ApplyGains(uint32_t value);
    void PlacePicture();
    // The pipeline scales the picture to the size it is painted at.
    void SizePicture();
    // Whether the picture could be seen now: the widget it is painted in, or the display.
    bool PictureSeen() const;
    // Decodes the picture while it can be seen; once it can again, the picture where the element
    // stands comes at once, not at the stream's next key frame.
    void FollowSight();

    // Every field is the GUI thread's alone; what the engine's threads share is in the pipeline
    // and in the gapless queue, behind their own locks.
    PipelineWaveOut* volume_;
    int listener_ = 0;

    QByteArray file_;
    QPointer<QWidget> display_;
    QByteArray uri_;
    QByteArray location_;  // the file the engine reads, as an absolute path
    std::shared_ptr<void> engine_copy_;  // a clean copy the engine reads instead of the file
    // A MIDI song's clean copy: a seek is a pipeline on a copy cut at the place, since the
    // engine's own seek renders the song from its start up to there.
    std::shared_ptr<const std::vector<unsigned char>> midi_copy_;
    std::shared_ptr<void> seek_copy_;  // the cut copy the pipeline reads, while it does
    int pipeline_from_ = 0;
    std::shared_ptr<const Mp3SeekTable> seek_table_;  // of the open file, when the readers made one
    int decoder_delay_ = 0;              // samples the engine's decoder puts before the sound
    bool open_ = false;
    int mode_ = ModeNotReady;
    int length_ = 0;
    ElementPosition position_;
    bool stopped_by_itself_ = false;
    bool has_video_ = false;
    bool picture_alone_ = false;  // the open element has a picture and no sound
    int video_width_ = 0, video_height_ = 0;
    DisplayRectangle rect_;
    bool told_no_sound_ = false;

    std::unique_ptr<Pipeline> pipeline_;
    Due due_ = Due::Nothing;
    // Where the paused pipeline stands (ms), or -1 when that is unknown.
    int pipeline_at_ = -1;
    // A seek noted but not yet handed to the pipeline (ms), or -1.
    int seek_target_ = -1;

    // Also where the hand-over to the next element stands (its HandOver state).
    std::shared_ptr<GaplessQueue> gapless_ = std::make_shared<GaplessQueue>();

    std::shared_ptr<VideoFrames> frames_;
    QPointer<QWidget> surface_;
};

}  // namespace ksr
