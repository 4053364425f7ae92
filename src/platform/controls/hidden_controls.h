#pragma once
// Controls that are never shown and only hold values: the track bar and the memo.
#include <QByteArray>
#include <QWidget>
#include <vector>

namespace ksr {

class TTrackBar : public QWidget {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent, const QString& name);
    int Position() const { return position_; }
    int Max() const { return max_; }
    int Min() const { return 0; }
    void SetPosition(int value);
    void SetMax(int value);

private:
    int position_ = 0;
    int max_ = 10;
};

class TMemo : public QWidget {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent, const QString& name);
    std::vector<QByteArray> Lines;
};

}  // namespace ksr
