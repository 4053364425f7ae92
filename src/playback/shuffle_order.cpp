/*
 * Keeps two random orders of the same ids: the running pass, split by played_ into a played front
 * and the rest, and the pass after it. Follow fits both to the playlist. Played moves the split,
 * while Next only looks, so asking it changes nothing.
 */
#include "playback/shuffle_order.h"

#include <algorithm>
#include <unordered_set>

namespace ksr {

namespace {

// Keeps the remaining order; played falls by the dropped ids before it: {5, 8, 3} with 2 played,
// without 5, becomes {8, 3} with 1.
void DropMissing(std::vector<quint64>& order, const std::unordered_set<quint64>& present, size_t* played) {
    size_t kept = 0, playedKept = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (!present.count(order[i])) continue;
        if (played && i < *played) ++playedKept;
        order[kept++] = order[i];
    }
    order.resize(kept);
    if (played) *played = playedKept;
}

}  // namespace

ShuffleOrder::ShuffleOrder(quint32 seed) : random_(seed) {}

void ShuffleOrder::Draw(std::vector<quint64>& order) { std::shuffle(order.begin(), order.end(), random_); }

void ShuffleOrder::Follow(const std::vector<quint64>& ids) {
    const std::unordered_set<quint64> present(ids.begin(), ids.end());
    DropMissing(order_, present, &played_);
    DropMissing(upcoming_, present, nullptr);
    const std::unordered_set<quint64> known(order_.begin(), order_.end());
    std::unordered_set<quint64> added;
    for (quint64 id : ids) {
        // A drag holds an entry twice for a moment: it is the same entry.
        if (known.count(id) || !added.insert(id).second) continue;
        // Both bounds are inclusive, so a newcomer can land last but never among the played.
        std::uniform_int_distribution<size_t> among(played_, order_.size());
        order_.insert(order_.begin() + std::ptrdiff_t(among(random_)), id);
        std::uniform_int_distribution<size_t> anywhere(0, upcoming_.size());
        upcoming_.insert(upcoming_.begin() + std::ptrdiff_t(anywhere(random_)), id);
    }
}

void ShuffleOrder::Restart() {
    played_ = 0;
    Draw(order_);
    upcoming_ = order_;
    Draw(upcoming_);
}

void ShuffleOrder::Played(quint64 id) {
    if (!order_.empty() && played_ == order_.size()) {
        // Taken over before the redraw, so what Next answered from upcoming_ still holds.
        order_ = upcoming_;
        played_ = 0;
        Draw(upcoming_);
    }
    const auto it = std::find(order_.begin() + std::ptrdiff_t(played_), order_.end(), id);
    if (it == order_.end()) return;  // played already in this pass, or no entry
    // Keeps the played ids in front: 9 played from {4, 7, 9} after 4 gives {4, 9, 7}.
    std::iter_swap(order_.begin() + std::ptrdiff_t(played_), it);
    ++played_;
}

std::optional<quint64> ShuffleOrder::Next(quint64 current, bool wrap) const {
    for (size_t i = played_; i < order_.size(); ++i)
        if (order_[i] != current) return order_[i];
    if (!wrap) return std::nullopt;
    // Not the same entry twice in a row across the passes' seam.
    for (quint64 id : upcoming_)
        if (id != current) return id;
    // A lone entry follows itself here; with no entries there is nothing to play.
    return upcoming_.empty() ? std::nullopt : std::optional<quint64>(upcoming_.front());
}

}  // namespace ksr
