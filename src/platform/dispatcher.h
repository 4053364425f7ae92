#pragma once
#include <QString>
#include <functional>

class QObject;

namespace ksr {

// The application's default handler: every event handler and timer tick runs through Dispatch.
// A failure is reported (one line on standard error, then the report sink, by default a modal
// message box titled with the application title) and the program carries on.
void Dispatch(const std::function<void()>& handler);

// Runs work on the GUI thread (through Dispatch) after the events already posted and those posted
// after it before they are handled: for what may wait behind them. Dropped if context goes first.
void DispatchBehind(QObject* context, std::function<void()> work);

// Reports a message as the default handler does.
void ReportError(const QString& message);

using ReportSink = std::function<void(const QString& message)>;
// Replaces the message box (tests collect the reports instead); returns the previous sink.
ReportSink SetReportSink(ReportSink sink);

// The application title: the main window's window title on this platform.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
// Called whenever the title changes, so the main window can follow it.
void SetApplicationTitleListener(std::function<void(const QString&)> listener);

}  // namespace ksr
