#pragma once
// The order of a shuffled pass over the playlist's entries, by their ids: each entry once in a
// random order, and a new order for each pass. The entries played so far in a pass stay played
// also when the user starts one out of turn; entries that join meanwhile take random places
// among those still to come, and entries that leave simply drop out.
#include <QtGlobal>
#include <optional>
#include <random>
#include <vector>

namespace ksr {

class ShuffleOrder {
public:
    explicit ShuffleOrder(quint32 seed);

    // Takes the playlist's ids as they now are.
    void Follow(const std::vector<quint64>& ids);
    // Forgets the pass: nothing played, a fresh order.
    void Restart();
    // The entry that now plays; once a pass is over, it opens the next pass.
    void Played(quint64 id);
    // What plays after current (which, chosen by the user, need not be the one played last):
    // an entry not yet played in this pass, or once all are, the first of the next pass, or
    // nothing without wrap.
    std::optional<quint64> Next(quint64 current, bool wrap) const;

private:
    void Draw(std::vector<quint64>& order);
    std::vector<quint64> order_;     // order_[0, played_) have been played in this pass
    size_t played_ = 0;
    std::vector<quint64> upcoming_;  // the next pass, drawn ahead so the queued entry is its first
    std::mt19937 random_;
};

}  // namespace ksr
