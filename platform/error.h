#pragma once
// The exceptions the system raises.  Every failure that ends an operation is one of these;
// the user-interface loop shows Message() in a message box.  The expression evaluator is the
// exception to the rule: it reports bad input as error values, never by throwing.

#include <QByteArray>
#include <QString>
#include <exception>

namespace billora {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace billora

// Record cursor and database access failures ("Cannot perform this operation on a closed
// dataset", "Field '%s' not found", the database layer's own texts).
class EDatabaseError : public billora::Exception {
public:
    using Exception::Exception;
};

// Text that does not convert into the value a field or function wants.
class EConvertError : public billora::Exception {
public:
    using Exception::Exception;
};

// State errors of the page recorder ("RpPrinter not ready", "Illegal call to NewPage").
class ERpError : public billora::Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created, written, read or that holds bytes we cannot accept.
// The message names the file and the reason.
class EInOutError : public billora::Exception {
public:
    using Exception::Exception;
};
