#pragma once
// Controls that are never shown and only hold values: the track bar and the memo.
#include <QByteArray>
#include <QWidget>
#include <vector>

namespace ksr {

// Position held within 0 ... Max; a Max below 0 is ignored, one below Position pulls it down.
class TrackRange {
public:
    int Position() const { return position_; }
    int Max() const { return max_; }
    void SetPosition(int value);
    void SetMax(int value);

private:
    int position_ = 0;
    int max_ = 10;
};

// The track bar shows a range that someone else may hold (the playback's), or its own.
class TTrackBar : public QWidget {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent, const QString& name, TrackRange* range = nullptr);
    int Position() const { return range_->Position(); }
    int Max() const { return range_->Max(); }
    void SetPosition(int value) { range_->SetPosition(value); }
    void SetMax(int value) { range_->SetMax(value); }

private:
    TrackRange own_;
    TrackRange* range_;
};

class TMemo : public QWidget {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent, const QString& name);
    std::vector<QByteArray> Lines;
};

}  // namespace ksr
