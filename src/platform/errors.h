#pragma once
#include <QString>
#include <stdexcept>

namespace ksr {

// A failure that ends the handler that raised it; the dispatcher shows its message.
class KsrError : public std::runtime_error {
public:
    explicit KsrError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The messages the player's failures carry, in one place.
QString ListIndexMessage(int index);                               // "List index out of bounds (%d)"
QString CannotOpenFileMessage(const QString& path, const QString& reason);    // "Cannot open file "%s". %s"
QString CannotCreateFileMessage(const QString& path, const QString& reason);  // "Cannot create file "%s". %s"
inline const char* kNoDeviceOpen = "No MCI device open";
// What Open raises when the element is refused and the media engine has no text for it.
inline const char* kUnknownErrorCode = "Unknown error code";
// What Open raises when the media engine has nothing to play with: no playbin, or no engine at all.
inline const char* kNoMediaEngine = "The media engine has no playbin";
QString NotAnIntegerMessage(const QString& text);                  // "'%s' is not a valid integer value"
// The system's description of an errno value, in the locale's language.
QString SystemErrorText(int errnum);

[[noreturn]] void ThrowListIndex(int index);

}  // namespace ksr
