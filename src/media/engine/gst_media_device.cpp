#include "media/engine/gst_media_device.h"

#include <QCoreApplication>
#include <gst/gst.h>

#include <QElapsedTimer>
#include <QTimer>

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

// How long a length the engine has not yet worked out is waited for after the preroll.
constexpr milliseconds kLengthBound{1000};
// A failed preroll can be seen a moment before its error reaches the bus.
constexpr milliseconds kErrorBound{500};

}  // namespace

QString GstMediaDevice::NoSoundOutputMessage() {
    return QCoreApplication::translate("Engine", "Не удалось открыть вывод звука: звуковой сервер не отвечает");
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

void GstMediaDevice::Open() {
    Close();
    EnsureEngine();
    MediaProbe probe = ProbeMedia(file_);
    if (!probe.refusal.isEmpty()) FailOpen(probe.refusal);
    uri_ = probe.uri;
    if (gapless_->State() == HandOver::Standby) {
        if (auto taken = gapless_->TakeOver(file_, uri_)) {
            // The pipeline already plays this file from its start, or the copy made for it.
            uri_ = taken->uri;
            location_ = taken->file;
            engine_copy_ = taken->copy;
            decoder_delay_ = taken->decoderDelaySamples;
            const std::optional<int> engineMs = taken->lengthMs ? taken->lengthMs : pipeline_->DurationMs();
            StandOpenAtStart(engineMs.value_or(0));
            midi_copy_ = probe.midiCopy;
            seek_table_ = probe.seekTable;
            pipeline_from_ = 0;
            if (pipeline_) pipeline_->DropOffset();
            gapless_->SetNext({});
            return;
        }
        DestroyPipeline();
    }
    // What follows this element is for the player to say anew.
    gapless_->SetNext({});
    engine_copy_ = probe.keepAlive;
    midi_copy_ = probe.midiCopy;
    seek_table_ = probe.seekTable;
    decoder_delay_ = probe.decoderDelaySamples;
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
        OpenWithEngine(probe.lengthMs);
    } catch (...) {
        engine_copy_.reset();
        throw;
    }
}

void GstMediaDevice::StandOpenAtStart(int lengthMs) {
    length_ = lengthMs;
    position_.Set(0);
    pipeline_at_ = -1;
    has_video_ = false;
    mode_ = ModeStopped;
    open_ = true;
}

void GstMediaDevice::FailOpen(const QString& text) {
    DestroyPipeline();
    engine_copy_.reset();
    midi_copy_.reset();
    uri_.clear();
    seek_table_.reset();
    location_.clear();
    throw KsrError(text);
}

void GstMediaDevice::OpenWithEngine(std::optional<int> readerMs) {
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
    if (readerMs)
        length_ = *readerMs;
    else
        ReadLength();
    position_.Set(0);
    pipeline_at_ = 0;

    has_video_ = false;
    if (const auto size = pipeline_->VideoSize()) {
        video_width_ = size->first;
        video_height_ = size->second;
        has_video_ = true;
    }
    picture_alone_ = has_video_ && !pipeline_->HasSound();
    if (picture_alone_) {
        pipeline_->DecodeEveryPicture();
        // What the decoder was not given meanwhile comes from a seek back to the start.
        if (!frames_->wanted) SeekPipeline(0);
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
    const HandOver turn = gapless_->State();
    if (turn == HandOver::Switched || turn == HandOver::Standby) {
        // Kept for an Open of the element it plays, which follows in the same handler; if none
        // comes, it goes when the handler is over.
        if (turn == HandOver::Switched) gapless_->Move(HandOver::Standby);
        QTimer::singleShot(0, this, [this] {
            if (gapless_->State() == HandOver::Standby) DestroyPipeline();
        });
    } else {
        DestroyPipeline();
    }
    engine_copy_.reset();
    midi_copy_.reset();
    delete surface_.data();
    frames_->wanted = false;
    {
        std::lock_guard lock(frames_->mutex);
        frames_->image = QImage();
    }
    uri_.clear();
    seek_table_.reset();
    location_.clear();
    open_ = false;
    mode_ = ModeNotReady;
    length_ = 0;
    position_.Set(0);
    has_video_ = false;
    picture_alone_ = false;
    video_width_ = video_height_ = 0;
    rect_ = {};
    stopped_by_itself_ = false;
}

bool GstMediaDevice::BuildPipeline(int from) {
    Pipeline::Setup setup;
    setup.uri = uri_;
    setup.file = location_;
    setup.gains = volume_ ? volume_->Read() : kFullVolume;
    setup.frames = frames_;
    // The decoders start only if the picture can be seen; FollowSight follows it from then on.
    frames_->wanted = PictureSeen();
    setup.next = gapless_;
    pipeline_from_ = 0;
    if (midi_copy_ && from > 0) {
        QByteArray uri;
        std::shared_ptr<void> copy;
        if (MidiCopyAt(*midi_copy_, from, &uri, &copy)) {
            gchar* location = g_filename_from_uri(uri.constData(), nullptr, nullptr);
            setup.uri = uri;
            setup.file = QByteArray(location ? location : "");
            g_free(location);
            setup.offsetMs = from;
            seek_copy_ = std::move(copy);
            pipeline_from_ = from;
        }
    }
    setup.seekTable = seek_table_;
    setup.decoderDelaySamples = decoder_delay_;
    pipeline_ = Pipeline::Build(setup);
    if (pipeline_ && picture_alone_) pipeline_->DecodeEveryPicture();
    pipeline_at_ = -1;
    if (pipeline_) gapless_->AllowTurn(!has_video_);
    SizePicture();
    return bool(pipeline_);
}

void GstMediaDevice::DestroyPipeline() {
    due_ = Due::Nothing;
    position_.SetTurnRemaining(-1);
    seek_target_ = -1;
    // First: an engine thread waiting on the queue would hold the pipeline's stop.
    gapless_->Detach();
    pipeline_.reset();
    seek_copy_.reset();
    pipeline_from_ = 0;
    pipeline_at_ = -1;
}

void GstMediaDevice::ApplyGains(uint32_t value) {
    if (pipeline_) pipeline_->SetGains(value);
}

}  // namespace ksr
