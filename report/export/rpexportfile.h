#pragma once
// ExportFile: the file one export writes.  Bytes go to a temporary file beside the target
// (QSaveFile) through a write buffer; only Commit puts the finished file in the target's
// place.  An export that fails (an exception out of the report run, a failed write) drops the
// object without Commit, so the target keeps what it held before and no half-written file
// is left where the user pointed.
//
// Failure: the constructor, Write and Commit raise EInOutError naming the file and the
// reason.

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace billora {

class ExportFile {
public:
    // Opens the temporary file for `fileName`; an existing file of that name stays as it is
    // until Commit.
    explicit ExportFile(const QString& fileName);
    // Without a Commit the temporary file is removed.
    ~ExportFile();

    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    void Write(QByteArrayView bytes);
    // Bytes written so far (buffered or not).
    qint64 Size() const { return written_; }
    // Writes what is buffered and replaces the target.  After it the object accepts nothing.
    void Commit();

    const QString& FileName() const { return fileName_; }

private:
    [[noreturn]] void Fail(const QString& what);
    void Flush();

    QString fileName_;
    QSaveFile file_;
    QByteArray buffer_;
    qint64 written_ = 0;
    bool committed_ = false;
};

} // namespace billora
