// Work put behind the posted events: what the start-up sends on first (the files of the command
// line to the engine) runs before what may wait (the about boxes, the folder browser).
#include <QObject>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatcher.h"
#include "platform/errors.h"
#include "support/wait_until.h"

namespace ksr::test {
namespace {

TEST(DispatchBehind, RunsAfterEventsPostedBeforeAndAfterItAndReportsAFailure) {
    QObject context;
    QString order;
    QStringList reports;
    const ReportSink previous = SetReportSink([&](const QString& m) { reports << m; });
    QTimer::singleShot(0, &context, [&] { order += 'a'; });
    DispatchBehind(&context, [&] {
        order += 'w';
        throw KsrError(QStringLiteral("behind"));
    });
    // Posted after it: still first.
    QTimer::singleShot(0, &context, [&] { order += 'b'; });
    EXPECT_TRUE(WaitUntil([&] { return order.contains('w'); }, 5));
    SetReportSink(previous);
    EXPECT_EQ(order, QStringLiteral("abw"));
    EXPECT_EQ(reports, QStringList{QStringLiteral("behind")});
}

TEST(DispatchBehind, WorkWhoseContextWentFirstIsDropped) {
    bool ran = false;
    auto context = std::make_unique<QObject>();
    DispatchBehind(context.get(), [&] { ran = true; });
    context.reset();
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    ASSERT_TRUE(WaitUntil([&] { return later; }, 5));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace ksr::test
