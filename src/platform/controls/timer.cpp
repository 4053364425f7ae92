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
        static TimerClock* clock = new TimerClock;
        return *clock;
    }
    void Add(TTimer* t, int interval) {
        auto& slot = slots_[interval];
        if (!slot.timer) {
            slot.timer = new QTimer(this);
            connect(slot.timer, &QTimer::timeout, this, [this, interval] { Fire(interval); });
        }
        const bool first = slot.timers.empty();
        if (std::find(slot.timers.begin(), slot.timers.end(), t) == slot.timers.end()) slot.timers.push_back(t);
        if (first) Restart();
        Wake();
    }
    void Remove(TTimer* t, int interval) {
        auto it = slots_.find(interval);
        if (it == slots_.end()) return;
        auto& v = it->second.timers;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        if (v.empty()) {
            it->second.timer->stop();
            Restart();
        }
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
        int every = 1;  // ticks on every n-th tick of the fastest slot
        int count = 0;  // the fastest slot's ticks since its last
    };
    int Slowed(int interval) const {
        switch (pace_) {
            case TTimer::Pace::Rest: return std::max(interval, TTimer::kRestIntervalMs);
            case TTimer::Pace::Steady: return std::max(interval, TTimer::kSteadyIntervalMs);
            case TTimer::Pace::Full: break;
        }
        return interval;
    }
    // The live slot that ticks most often at this pace; 0 when none runs.
    int Fastest() const {
        int best = 0;
        for (const auto& [interval, slot] : slots_) {
            if (!slot.timers.empty() && (best == 0 || Slowed(interval) < Slowed(best))) best = interval;
        }
        return best;
    }
    // Only the fastest slot wakes the program; a slower one ticks on every n-th of its ticks (its
    // period rounded up to a multiple of that one's), so that they share their wake-ups. A slower
    // slot's own timer, at about twice its period, only stands in while the fastest is held up (a
    // modal loop opened by one of its ticks keeps it from ticking again); a machine that is merely
    // slow for a moment does not set it off.
    void Restart() {
        base_ = Fastest();
        const int period = base_ ? Slowed(base_) : 1;
        for (auto& [interval, slot] : slots_) {
            slot.count = 0;
            if (slot.timers.empty()) {
                slot.timer->stop();
                continue;
            }
            slot.every = (Slowed(interval) + period - 1) / period;
            slot.timer->setInterval(interval == base_ ? period : (2 * slot.every + 1) * period);
            slot.timer->start();
        }
    }
    void SetPaceTo(TTimer::Pace p) {
        if (pace_ == p) return;
        pace_ = p;
        Restart();
    }
    void Wake() {
        quiet_.restart();
        SetPaceTo(TTimer::Pace::Full);
    }
    void Fire(int interval) {
        if (interval == base_) {
            TickSlot(interval);
            for (auto& [other, slot] : slots_) {
                if (base_ != interval) break;  // a tick changed the slots: they start over
                if (other == interval || slot.timers.empty() || ++slot.count < slot.every) continue;
                slot.count = 0;
                slot.timer->start();  // its stand-in waits again
                TickSlot(other);
            }
        } else {
            slots_[interval].count = 0;
            TickSlot(interval);
        }
        CheckPace();
    }
    void TickSlot(int interval) {
        // A tick may open a modal loop that removes or adds timers: walk a copy, skip the gone.
        const std::vector<TTimer*> now = slots_[interval].timers;
        for (TTimer* t : now) {
            const auto& live = slots_[interval].timers;
            if (std::find(live.begin(), live.end(), t) != live.end()) t->Tick();
        }
    }
    void CheckPace() {
        if (quiet_.elapsed() >= TTimer::kQuietBeforeSlowingMs) {
            const TTimer::Pace wanted = pace ? pace() : TTimer::Pace::Full;
            const bool fell = wanted < last_wanted_;
            last_wanted_ = wanted;
            // A fall means something changed on its own (a track that ended while the pace was
            // asked): the ticks see it at full rate first, and slow down at the next check.
            if (fell || wanted == TTimer::Pace::Full) {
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
    int base_ = 0;  // the fastest live slot, the one that wakes the program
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
