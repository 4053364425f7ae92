#include "media/engine/gst_media_device.h"

#include <gst/gst.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/errors.h"
#include "media/engine/engine_start.h"
#include "media/engine/local_only.h"
#include "media/engine/media_probe.h"
#include "media/engine/pipeline.h"
#include "media/engine/pipeline_wave_out.h"

namespace ksr {

namespace {

using std::chrono::milliseconds;

// How long an open may take to preroll, and how long a length the engine has not yet worked
// out is waited for afterwards.
constexpr milliseconds kOpenBound{3000};
constexpr milliseconds kLengthBound{1000};
// The engine asks for the element that follows a second or two before the end; its file is read
// from this much before the end on.
constexpr int kPrepareNextMs = 10000;
// A failed preroll can be seen a moment before its error reaches the bus.
constexpr milliseconds kErrorBound{500};

// Paints the newest frame scaled into the whole widget; black until the first frame.
class VideoSurface : public QWidget {
public:
    VideoSurface(QWidget* parent, std::shared_ptr<VideoFrames> frames)
        : QWidget(parent), frames_(std::move(frames)) {
        setObjectName(QStringLiteral("ksrVideoSurface"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the display window
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QImage image;
        {
            std::lock_guard lock(frames_->mutex);
            image = frames_->image;
        }
        QPainter painter(this);
        if (image.isNull()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect(), image);
    }

private:
    std::shared_ptr<VideoFrames> frames_;
};

}  // namespace

QString GstMediaDevice::NoSoundOutputMessage() {
    return QStringLiteral("Не удалось открыть вывод звука: звуковой сервер не отвечает");
}

GstMediaDevice::GstMediaDevice(PipelineWaveOut* volume, QObject* parent)
    : QObject(parent), volume_(volume), frames_(std::make_shared<VideoFrames>()) {
    if (volume_) listener_ = volume_->AddListener([this](uint32_t value) { ApplyGains(value); });
}

GstMediaDevice::~GstMediaDevice() {
    Close();
    DestroyPipeline();
    if (volume_) volume_->RemoveListener(listener_);
}

void GstMediaDevice::RequireOpen() const {
    if (!open_) throw KsrError(QString::fromLatin1(kNoDeviceOpen));
}

// --- opening and closing ---------------------------------------------------------------------

void GstMediaDevice::Open() {
    Close();
    EnsureEngine();
    MediaProbe probe = ProbeMedia(file_);
    if (!probe.refusal.isEmpty()) FailOpen(probe.refusal);
    uri_ = probe.uri;
    if (standby_) {
        if (turned_into_.path == file_ && turned_into_.uri == uri_ && probe.lengthMs) {
            // The pipeline already plays this file from its start: take it over.
            standby_ = false;
            StandOpenAtStart(*probe.lengthMs);
            running_ahead_ = true;
            gapless_->Adopted();
            gapless_->SetNext({});
            return;
        }
        DestroyPipeline();
    }
    // What follows this element is for the player to say anew.
    gapless_->SetNext({});
    engine_copy_ = probe.keepAlive;
    // The file the engine may read, and nothing else: the user's file or the private copy.
    const QByteArray fileUri = uri_.startsWith("push") ? uri_.mid(4) : uri_;
    gchar* location = g_filename_from_uri(fileUri.constData(), nullptr, nullptr);
    location_ = QByteArray(location ? location : "");
    g_free(location);

    // Before the engine opens it: a named pipe would block that open for good.
    if (const QString why = NotARegularFile(location_); !why.isEmpty()) {
        std::fprintf(stderr, "media engine: %s refused: it is %s\n", location_.constData(), why.toUtf8().constData());
        FailOpen(QString::fromLatin1(kUnknownErrorCode));
    }

    // What the readers can time alone is opened from the file; the pipeline comes when needed.
    if (probe.lengthMs && !probe.needsEngine) {
        StandOpenAtStart(*probe.lengthMs);
        return;
    }
    try {
        OpenWithEngine();
    } catch (...) {
        engine_copy_.reset();
        throw;
    }
    if (probe.lengthMs) length_ = *probe.lengthMs;
}

void GstMediaDevice::StandOpenAtStart(int lengthMs) {
    length_ = lengthMs;
    position_ = 0;
    pipeline_at_ = -1;
    has_video_ = false;
    mode_ = ModeStopped;
    open_ = true;
}

void GstMediaDevice::FailOpen(const QString& text) {
    DestroyPipeline();
    engine_copy_.reset();
    uri_.clear();
    location_.clear();
    throw KsrError(text);
}

void GstMediaDevice::OpenWithEngine() {
    if (!BuildPipeline()) FailOpen(QString::fromLatin1(kNoMediaEngine));
    gapless_->AllowTurn(false);
    const bool asked = pipeline_->SetState(Pipeline::State::Paused);
    const Pipeline::Wait reached = asked ? pipeline_->WaitForState(kOpenBound) : Pipeline::Wait::Failed;
    if (reached != Pipeline::Wait::Reached) {
        const PipelineNews news = pipeline_->TakeNews(reached == Pipeline::Wait::Failed ? kErrorBound : milliseconds(0));
        // What the engine was kept from reading, or a file that never finished opening, has
        // no text of the engine's own.
        if (reached == Pipeline::Wait::TimedOut)
            std::fprintf(stderr, "media engine: %s did not open within %lld ms\n", location_.constData(),
                         static_cast<long long>(kOpenBound.count()));
        const bool ours = reached == Pipeline::Wait::TimedOut || !pipeline_->Refusal().isEmpty() || news.error.isEmpty();
        FailOpen(ours ? QString::fromLatin1(kUnknownErrorCode) : news.error);
    }
    ReadLength();
    position_ = 0;
    pipeline_at_ = 0;

    has_video_ = false;
    if (const auto size = pipeline_->VideoSize()) {
        video_width_ = size->first;
        video_height_ = size->second;
        has_video_ = true;
    }
    mode_ = ModeStopped;
    open_ = true;
    gapless_->AllowTurn(!has_video_);
    if (has_video_) {
        rect_ = {0, 0, video_width_, video_height_};
        PlacePicture();
    }
}

// Right after a preroll some demuxers do not know the length yet; it is read once they do, so
// that a file gives the same length every time it is opened.
void GstMediaDevice::ReadLength() {
    QElapsedTimer waited;
    waited.start();
    std::optional<int> duration = pipeline_->DurationMs();
    while (!duration && waited.elapsed() < kLengthBound.count()) {
        const PipelineNews news = pipeline_->TakeNews(milliseconds(20));
        if (news.failed) break;
        duration = pipeline_->DurationMs();
    }
    length_ = duration.value_or(0);
}

void GstMediaDevice::Close() {
    if (handed_over_ || standby_) {
        // Kept for an Open of the element it plays, which follows in the same handler; if none
        // comes, it goes when the handler is over.
        handed_over_ = false;
        standby_ = true;
        QTimer::singleShot(0, this, [this] {
            if (standby_) DestroyPipeline();
        });
    } else {
        DestroyPipeline();
    }
    engine_copy_.reset();
    delete surface_.data();
    {
        std::lock_guard lock(frames_->mutex);
        frames_->image = QImage();
    }
    uri_.clear();
    location_.clear();
    open_ = false;
    mode_ = ModeNotReady;
    length_ = 0;
    position_ = 0;
    has_video_ = false;
    video_width_ = video_height_ = 0;
    rect_ = {};
    stopped_by_itself_ = false;
}

// --- the pipeline ----------------------------------------------------------------------------

bool GstMediaDevice::BuildPipeline() {
    Pipeline::Setup setup;
    setup.uri = uri_;
    setup.file = location_;
    setup.gains = volume_ ? volume_->Read() : 0xFFFFFFFFu;
    setup.frames = frames_;
    setup.next = gapless_;
    pipeline_ = Pipeline::Build(setup);
    pipeline_at_ = -1;
    if (pipeline_) gapless_->AllowTurn(!has_video_);
    return bool(pipeline_);
}

void GstMediaDevice::DestroyPipeline() {
    handed_over_ = standby_ = running_ahead_ = false;
    turn_remaining_ms_ = -1;
    seek_target_ = -1;
    pipeline_.reset();
    gapless_->Detach();
    pipeline_at_ = -1;
}

// Reads what the engine reported since the last request: the end of the element or a failure.
void GstMediaDevice::Poll() {
    if (!pipeline_) return;
    // What the bus holds now belongs to the next element, read once it is the open one.
    if (handed_over_ || standby_ || running_ahead_) return;
    turn_remaining_ms_ = -1;
    if (mode_ == ModePlaying && length_ - position_ <= kPrepareNextMs) gapless_->PrepareNext();
    if (mode_ == ModePlaying && gapless_->Armed()) {
        int remaining = -1;
        switch (gapless_->Check(&turned_into_, &remaining)) {
            case GaplessQueue::Turn::Heard:
                handed_over_ = true;
                position_ = length_;
                mode_ = ModeStopped;
                stopped_by_itself_ = true;
                return;
            case GaplessQueue::Turn::Refused:
                // The next element is no longer the one wanted: this one simply ended.
                DestroyPipeline();
                position_ = length_;
                mode_ = ModeStopped;
                stopped_by_itself_ = true;
                return;
            case GaplessQueue::Turn::None:
                turn_remaining_ms_ = remaining;
                break;
        }
    }
    if (pipeline_->TakeRefusedRequest()) {
        // A state asked for without waiting was refused: as a refused play, silently not
        // playing; the next Play builds a new pipeline.
        if (mode_ == ModePlaying || mode_ == ModePaused) mode_ = ModeStopped;
        DestroyPipeline();
        return;
    }
    const PipelineNews news = pipeline_->TakeNews();
    if (news.failed || pipeline_->Stuck()) {
        // The pipeline is of no more use; the next Play builds a new one from here.
        if (mode_ == ModePlaying || mode_ == ModePaused) {
            if (mode_ == ModePlaying) stopped_by_itself_ = true;
            mode_ = ModeStopped;
        }
        DestroyPipeline();
        return;
    }
    if (news.ended && mode_ == ModePlaying) {
        if (!pipeline_->SetState(Pipeline::State::Paused)) DestroyPipeline();
        pipeline_at_ = -1;
        position_ = length_;
        mode_ = ModeStopped;
        stopped_by_itself_ = true;
    }
}

// While playing, the position only moves on: a query that lands behind the last one (the
// output catching up after a stall) keeps the last.
int GstMediaDevice::QueryPosition() {
    if (turn_remaining_ms_ >= 0) return position_ = std::clamp(length_ - turn_remaining_ms_, 0, length_);
    // Until a seek has landed the engine's answer is of the place it left.
    if (seek_target_ >= 0 || (pipeline_ && pipeline_->Settling())) return position_;
    if (pipeline_) {
        if (const auto at = pipeline_->PositionMs()) {
            const int now = std::clamp(*at, 0, length_);
            position_ = mode_ == ModePlaying ? std::max(position_, now) : now;
        }
    }
    return position_;
}

// Halts the pipeline where the position stands, without waiting: one that refuses is found at
// the next look (Poll), is of no more use, and the next Play builds a new one from there.
void GstMediaDevice::StopPipelineHere(int mode) {
    pipeline_->SetStateSoon(Pipeline::State::Paused);
    pipeline_at_ = position_;
    mode_ = mode;
}

// A seek is only noted here and handed over when the event loop next runs (or when Play needs
// it), so that the steps of one handler or tick land as one seek; the GUI thread never waits.
void GstMediaDevice::SeekPipeline(int ms) {
    pipeline_at_ = ms;
    const bool scheduled = seek_target_ >= 0;
    seek_target_ = ms;
    if (!scheduled) QTimer::singleShot(0, this, [this] { IssueSeek(); });
}

void GstMediaDevice::IssueSeek() {
    const int target = std::exchange(seek_target_, -1);
    if (target >= 0 && pipeline_) pipeline_->SeekSoon(target);
}

void GstMediaDevice::SetNextFileName(const QByteArray& path) {
    gapless_->SetNext(path);
    if (open_ && length_ - position_ <= kPrepareNextMs) gapless_->PrepareNext();
    Poll();  // a next element refused on its way to the output goes at once
}

void GstMediaDevice::LeaveTurn() {
    if (!handed_over_ && !gapless_->Turned()) return;
    if (mode_ == ModePlaying) {
        QueryPosition();
        mode_ = ModeStopped;
    }
    DestroyPipeline();
}

void GstMediaDevice::EndRunAhead() {
    if (!running_ahead_) return;
    running_ahead_ = false;
    if (!pipeline_->SetState(Pipeline::State::Paused)) DestroyPipeline();
    pipeline_at_ = -1;
}

void GstMediaDevice::ApplyGains(uint32_t value) {
    if (pipeline_) pipeline_->SetGains(value);
}

// --- transport -------------------------------------------------------------------------------

void GstMediaDevice::Play() {
    RequireOpen();
    stopped_by_itself_ = false;
    if (running_ahead_ && position_ == 0) {
        running_ahead_ = false;
        mode_ = ModePlaying;
        return;
    }
    EndRunAhead();
    Poll();
    LeaveTurn();
    if (mode_ == ModePlaying) return;
    if (mode_ == ModePaused) {
        if (Resume()) return;
        mode_ = ModeStopped;  // a pipeline that will not resume is replaced from here
        DestroyPipeline();
    }
    if (position_ >= length_) position_ = 0;
    bool fresh = false;
    if (!pipeline_) {
        if (!BuildPipeline()) return;
        fresh = true;
        if (position_ != 0) {
            // A refused play stays silent; the device is simply not playing.
            if (!pipeline_->SetState(Pipeline::State::Paused) ||
                pipeline_->WaitForState(kOpenBound) != Pipeline::Wait::Reached) {
                DestroyPipeline();
                return;
            }
            pipeline_at_ = 0;
        }
    }
    // A fresh pipeline at the start needs no seek: it prerolls on its way to playing.
    if (!(fresh && position_ == 0) && pipeline_at_ != position_) SeekPipeline(position_);
    IssueSeek();
    if (fresh) {
        // A pipeline that cannot even be asked to play is given up at once.
        if (!pipeline_->SetState(Pipeline::State::Playing)) {
            DestroyPipeline();
            return;
        }
    } else {
        pipeline_->SetStateSoon(Pipeline::State::Playing);
    }
    mode_ = ModePlaying;
    if (!pipeline_->HasSoundOutput() && !told_no_sound_) {
        // Once: it plays on without sound, as a player without a sound card does.
        told_no_sound_ = true;
        throw KsrError(NoSoundOutputMessage());
    }
}

void GstMediaDevice::Stop() {
    RequireOpen();
    stopped_by_itself_ = false;
    EndRunAhead();
    Poll();
    LeaveTurn();
    if (mode_ == ModePlaying || mode_ == ModePaused) {
        if (mode_ == ModePlaying) QueryPosition();
        StopPipelineHere(ModeStopped);
    }
}

void GstMediaDevice::Pause() {
    RequireOpen();
    stopped_by_itself_ = false;
    EndRunAhead();
    Poll();
    LeaveTurn();
    if (mode_ == ModePlaying) {
        QueryPosition();
        StopPipelineHere(ModePaused);
    } else if (mode_ == ModePaused && !Resume()) {
        // A refused resume falls back to playing from where it stands.
        Play();
    }
}

bool GstMediaDevice::Resume() {
    if (!pipeline_) return false;
    pipeline_->SetStateSoon(Pipeline::State::Playing);
    mode_ = ModePlaying;
    return true;
}

void GstMediaDevice::SetPosition(int ms) {
    RequireOpen();
    stopped_by_itself_ = false;
    // The start of an element taken over running, and the end of one that ran into the next,
    // are where the device already stands.
    if (running_ahead_ && ms <= 0) return;
    EndRunAhead();
    Poll();
    if (handed_over_ && ms >= length_) return;
    LeaveTurn();
    if (mode_ == ModePlaying || mode_ == ModePaused) StopPipelineHere(ModeStopped);
    position_ = std::clamp(ms, 0, length_);
    // Without a pipeline the place is only noted, Play goes there; at the very end there is
    // nothing to show, and Play starts over from the beginning anyway.
    if (pipeline_ && position_ < length_ && pipeline_at_ != position_) SeekPipeline(position_);
}

int GstMediaDevice::Position() {
    if (!open_) return 0;
    if (running_ahead_) return position_;
    Poll();
    if (mode_ == ModePlaying) return QueryPosition();
    return position_;
}

int GstMediaDevice::Length() {
    RequireOpen();
    return length_;
}

int GstMediaDevice::Mode() {
    if (!open_) return ModeNotReady;
    if (running_ahead_) return mode_;
    Poll();
    return mode_;
}

bool GstMediaDevice::StoppedByItself() {
    Poll();
    return stopped_by_itself_;
}

// --- picture ---------------------------------------------------------------------------------

void GstMediaDevice::SetDisplay(QWidget* window) {
    display_ = window;
    if (open_ && has_video_) PlacePicture();
}

QWidget* GstMediaDevice::PictureWidget() const { return surface_; }

DisplayRectangle GstMediaDevice::GetDisplayRect() {
    return (open_ && has_video_) ? rect_ : DisplayRectangle{};
}

void GstMediaDevice::SetDisplayRect(const DisplayRectangle& r) {
    if (!open_ || !has_video_) return;
    if (r.right == 0 && r.bottom == 0)
        rect_ = {r.left, r.top, r.left + video_width_, r.top + video_height_};
    else
        rect_ = r;
    PlacePicture();
}

void GstMediaDevice::PlacePicture() {
    if (!display_) {
        delete surface_.data();
        return;
    }
    if (!surface_) {
        surface_ = new VideoSurface(display_, frames_);
        frames_->surface = surface_;
    } else if (surface_->parentWidget() != display_) {
        surface_->setParent(display_);
    }
    surface_->setGeometry(rect_.left, rect_.top, std::max(0, rect_.right - rect_.left),
                          std::max(0, rect_.bottom - rect_.top));
    surface_->show();
    surface_->raise();
    surface_->update();
}

}  // namespace ksr
