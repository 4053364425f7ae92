/*
 * Turns exceptions thrown by handlers into reports, so the program can carry on. Dispatch passes
 * the text of a standard exception to ReportError, which writes it to standard error and then
 * calls the current sink. DispatchBehind posts work that later runs through Dispatch too. The
 * sink, title and title listener are process-wide state.
 */
#include "platform/dispatcher.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <cstdio>

#include "platform/errors.h"

namespace ksr {
namespace {

QString& Title() {
    static QString title;
    return title;
}

std::function<void(const QString&)>& TitleListener() {
    static std::function<void(const QString&)> listener;
    return listener;
}

void ShowMessageBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

ReportSink& Sink() {
    static ReportSink sink = ShowMessageBox;
    return sink;
}

}  // namespace

void ReportError(const QString& message) {
    std::fprintf(stderr, "ksr3.1: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    // Copy: the sink may be replaced while its message box runs.
    ReportSink sink = Sink();
    // An empty sink is allowed: the line on standard error is then the whole report.
    if (sink) sink(message);
}

void Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const KsrError& e) {
        // Caught before its base std::exception because what() holds UTF-8, which fromLocal8Bit
        // could misread; message() needs no conversion.
        ReportError(e.message());
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    }
}

ReportSink SetReportSink(ReportSink sink) {
    ReportSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

void SetApplicationTitle(const QString& title) {
    if (Title() == title) return;
    Title() = title;
    // Called after the title is stored, so a listener that reads ApplicationTitle sees the new
    // one.
    if (TitleListener()) TitleListener()(title);
}

QString ApplicationTitle() { return Title(); }

void SetApplicationTitleListener(std::function<void(const QString&)> listener) {
    TitleListener() = std::move(listener);
}

namespace {
// One piece of work waiting behind the posted events, as a child of its context.
class BehindWork : public QObject {
public:
    BehindWork(QObject* context, std::function<void()> work) : QObject(context), work_(std::move(work)) {}
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        const std::function<void()> work = std::move(work_);
        // Deleted before the work runs, hence the move to a local: work that destroys the context
        // would otherwise delete this child while its event is still running.
        delete this;
        Dispatch(work);
        return true;
    }

private:
    std::function<void()> work_;
};
}  // namespace

void DispatchBehind(QObject* context, std::function<void()> work) {
    // If context dies first, it deletes this child and Qt discards the child's pending event.
    QCoreApplication::postEvent(new BehindWork(context, std::move(work)), new QEvent(QEvent::User), Qt::LowEventPriority);
}

}  // namespace ksr
