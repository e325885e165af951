#pragma once
// The messages the page recorder posts to its windows (the preview, the progress window, the
// report window).  They are posted Qt events handled on the one GUI thread; a receiver reads
// WParam() as the message's first parameter.

#include <QEvent>

namespace RpMessage {
inline constexpr QEvent::Type Progress = QEvent::Type(QEvent::User + 0); // WParam: percentage
inline constexpr QEvent::Type PageAvailable = QEvent::Type(QEvent::User + 1); // WParam: pages done
inline constexpr QEvent::Type PrintNow = QEvent::Type(QEvent::User + 2);
inline constexpr QEvent::Type PreviewClosed = QEvent::Type(QEvent::User + 4);
// Sent (not posted) to the preview window by a recorder being freed: drop it at once.
inline constexpr QEvent::Type RecorderFreed = QEvent::Type(QEvent::User + 5);
} // namespace RpMessage

class TRpMessageEvent : public QEvent {
public:
    TRpMessageEvent(QEvent::Type type, qint64 wparam)
        : QEvent(type)
        , wparam_(wparam)
    {
    }
    qint64 WParam() const { return wparam_; }

private:
    qint64 wparam_;
};
