/*
 * Runs handlers and turns their exceptions into reports. Dispatch catches, ReportError writes to
 * standard error and then calls the current sink. The sink, title and title listener are
 * function-local statics, shared by the whole program and created on first use.
 */
#include "platform/dispatcher.h"

#include <QApplication>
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
    // KsrError must be caught before its base std::exception, so that its QString message is used
    // without a conversion through the local encoding.
    try {
        handler();
    } catch (const KsrError& e) {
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
    // Setting the same title again does not call the listener.
    if (Title() == title) return;
    Title() = title;
    if (TitleListener()) TitleListener()(title);
}

QString ApplicationTitle() { return Title(); }

void SetApplicationTitleListener(std::function<void(const QString&)> listener) {
    TitleListener() = std::move(listener);
}

}  // namespace ksr
