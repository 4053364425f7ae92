#pragma once
// The main window's timers and the pace they tick at.
#include <QObject>
#include <QString>
#include <functional>

namespace ksr {

// A timer of the main window. Its ticks never come faster than every 16 ms; timers of the same
// effective interval share one wake-up and tick in the order they were created, and a slower
// timer ticks on the wake-ups of the fastest (its interval rounded up to a multiple of that one's).
class TTimer : public QObject {
    Q_OBJECT
public:
    TTimer(QObject* owner, const QString& name, int interval_ms);
    ~TTimer() override;
    std::function<void()> OnTimer;
    void SetEnabled(bool on);
    static constexpr int kResolutionMs = 16;
    void Tick();  // one tick through the default handler

    // How fast the timers need to tick, asked after every tick once no input came for a second:
    // Full while something is held or dragged; Steady while only playback moves on (a track
    // plays), which its shown times and thumbs follow closely enough at 100 ms; Rest when an
    // idle tick changes nothing. Any input to the application, a change of the screens, or a
    // pace that fell since the last check (something changed by itself) brings the full rate
    // back at once.
    enum class Pace { Rest, Steady, Full };
    static constexpr int kSteadyIntervalMs = 100;
    static constexpr int kRestIntervalMs = 1000;
    static constexpr int kQuietBeforeSlowingMs = 1000;
    static void SetPace(std::function<Pace()> pace);
    static Pace CurrentPace();

private:
    int interval_;
    bool enabled_ = false;
};

}  // namespace ksr
