#include "report/export/rpexportfile.h"

#include "platform/error.h"

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace billora {

namespace {
constexpr qsizetype FlushSize = 256 * 1024;
}

ExportFile::ExportFile(const QString& fileName)
    : fileName_(fileName)
    , file_(fileName)
{
    if (fileName.isEmpty())
        throw EInOutError(u"Cannot create the export file: no file name given"_s);
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly))
        Fail(u"Cannot create"_s);
    buffer_.reserve(FlushSize);
}

ExportFile::~ExportFile()
{
    if (!committed_)
        file_.cancelWriting();
}

void ExportFile::Fail(const QString& what)
{
    // A failed buffered write leaves QSaveFile without a reason of its own; the system's is
    // the one that helps ("File too large", "No space left on device").
    const int error = errno;
    const QString reason = error != 0 ? qt_error_string(error) : file_.errorString();
    file_.cancelWriting();
    committed_ = true; // nothing more to do for this file
    throw EInOutError(u"%1 the file '%2': %3"_s.arg(what, fileName_, reason));
}

void ExportFile::Write(QByteArrayView bytes)
{
    if (committed_)
        throw EInOutError(u"Cannot write the file '%1': it is already closed"_s.arg(fileName_));
    buffer_.append(bytes);
    written_ += bytes.size();
    if (buffer_.size() >= FlushSize)
        Flush();
}

void ExportFile::Flush()
{
    if (buffer_.isEmpty())
        return;
    errno = 0;
    if (file_.write(buffer_) != buffer_.size())
        Fail(u"Cannot write"_s);
    buffer_.clear();
}

void ExportFile::Commit()
{
    if (committed_)
        return;
    Flush();
    errno = 0;
    if (!file_.commit())
        Fail(u"Cannot write"_s);
    committed_ = true;
}

} // namespace billora
