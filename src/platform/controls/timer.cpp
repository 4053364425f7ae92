/*
 * Runs every enabled timer from one shared clock, which groups them by effective interval and
 * gives each group a single QTimer. Enabling a timer adds it to its group; a timeout walks the
 * group and each Tick sends OnTimer through Dispatch. The clock also sets the pace: outside events
 * wake it to full rate, and after a quiet spell it asks the pace callback whether it may slow
 * down. Timers and clock share plain pointers, so a timer must leave its group before it dies,
 * which its destructor sees to.
 */
#include "platform/controls/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/dispatcher.h"

namespace ksr {

namespace {
// One wake-up per effective interval drives all timers of that interval.
class TimerClock : public QObject {
public:
    static TimerClock& Instance() {
        // Never deleted, so timers destroyed late in shutdown can still remove themselves.
        static TimerClock* clock = new TimerClock;
        return *clock;
    }
    void Add(TTimer* t, int interval) {
        auto& slot = slots_[interval];
        if (!slot.timer) {
            slot.timer = new QTimer(this);
            slot.timer->setInterval(IntervalFor(interval));
            connect(slot.timer, &QTimer::timeout, this, [this, interval] { Fire(interval); });
        }
        if (std::find(slot.timers.begin(), slot.timers.end(), t) == slot.timers.end()) slot.timers.push_back(t);
        // Covers both a new slot and one that Remove stopped when its last timer left.
        if (!slot.timer->isActive()) slot.timer->start();
        Wake();
    }
    void Remove(TTimer* t, int interval) {
        auto it = slots_.find(interval);
        if (it == slots_.end()) return;
        auto& v = it->second.timers;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        // The empty slot and its QTimer are kept for the next Add at this interval.
        if (v.empty()) it->second.timer->stop();
    }
    std::function<TTimer::Pace()> pace;
    TTimer::Pace current() const { return pace_; }

protected:
    // Only what comes from outside counts: the ticks' own work (a thumb moved, a caption set)
    // must not keep the clock at full rate.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Wheel:
            case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop: case QEvent::WindowActivate:
            case QEvent::WindowStateChange: case QEvent::ScreenChangeInternal:
                Wake();
                break;
            case QEvent::Move:
                // Child widgets are moved by the ticks themselves; only a top-level window's move
                // counts as coming from outside.
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) Wake();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    TimerClock() {
        quiet_.start();
        // A filter on the application sees the events of all its objects. The clock is made at
        // first use, so the application must exist by then for input to wake it.
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
            connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
                WatchScreen(screen);
                Wake();
            });
            connect(app, &QGuiApplication::screenRemoved, this, [this] { Wake(); });
            connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { Wake(); });
        }
    }
    struct Slot {
        QTimer* timer = nullptr;
        std::vector<TTimer*> timers;
    };
    int IntervalFor(int interval) const {
        switch (pace_) {
            // The larger value wins, so slowing down never makes an already slower timer fire more
            // often.
            case TTimer::Pace::Rest: return std::max(interval, TTimer::kRestIntervalMs);
            case TTimer::Pace::Steady: return std::max(interval, TTimer::kSteadyIntervalMs);
            case TTimer::Pace::Full: break;
        }
        return interval;
    }
    void SetPaceTo(TTimer::Pace p) {
        // Without this return every mouse move would restart the timers through Wake, and steady
        // movement could hold back their ticks.
        if (pace_ == p) return;
        pace_ = p;
        for (auto& [interval, slot] : slots_) {
            slot.timer->setInterval(IntervalFor(interval));
            // Stopped slots only take the new interval; they start again when a timer is added.
            if (!slot.timers.empty()) slot.timer->start();
        }
    }
    void Wake() {
        quiet_.restart();
        SetPaceTo(TTimer::Pace::Full);
    }
    void Fire(int interval) {
        // A tick may open a modal loop that removes or adds timers: walk a copy, skip the gone.
        const std::vector<TTimer*> now = slots_[interval].timers;
        for (TTimer* t : now) {
            const auto& live = slots_[interval].timers;
            // The copied pointer may belong to a deleted timer, so it is only compared until it is
            // found in the live list, which is looked up afresh for every tick.
            if (std::find(live.begin(), live.end(), t) != live.end()) t->Tick();
        }
        if (quiet_.elapsed() >= TTimer::kQuietBeforeSlowingMs) {
            const TTimer::Pace wanted = pace ? pace() : TTimer::Pace::Full;
            const bool fell = wanted < last_wanted_;
            last_wanted_ = wanted;
            // A fall means something changed on its own (a track that ended while the pace was
            // asked): the ticks see it at full rate first, and slow down at the next check.
            if (fell || wanted == TTimer::Pace::Full) {
                // Waking restarts the quiet time. If Full gives way to Rest, this check stays at
                // full rate; when the next quiet spell ends with Rest still wanted, nothing has
                // fallen and the slow pace is set.
                Wake();
                return;
            }
            SetPaceTo(wanted);
        }
    }
    // The screen's size decides the window's limits: a change must reach the next tick at once.
    void WatchScreen(QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { Wake(); });
    }
    std::map<int, Slot> slots_;
    QElapsedTimer quiet_;
    TTimer::Pace pace_ = TTimer::Pace::Full;
    TTimer::Pace last_wanted_ = TTimer::Pace::Rest;
};

// The slot key: requests below the resolution share one slot. Add and Remove must both use it, or
// a timer would be looked for in the wrong slot.
int Effective(int interval) { return std::max(interval, TTimer::kResolutionMs); }
}  // namespace

TTimer::TTimer(QObject* owner, const QString& name, int interval_ms) : QObject(owner), interval_(interval_ms) {
    setObjectName(name);
}

// Called for disabled timers too; Remove does nothing for a timer it cannot find.
TTimer::~TTimer() { TimerClock::Instance().Remove(this, Effective(interval_)); }

void TTimer::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (on) TimerClock::Instance().Add(this, Effective(interval_));
    else TimerClock::Instance().Remove(this, Effective(interval_));
}

void TTimer::Tick() {
    if (OnTimer) Dispatch(OnTimer);
}

// One callback serves all timers and replaces the one before; an empty one keeps the clock at full
// rate.
void TTimer::SetPace(std::function<Pace()> pace) { TimerClock::Instance().pace = std::move(pace); }

TTimer::Pace TTimer::CurrentPace() { return TimerClock::Instance().current(); }

}  // namespace ksr
