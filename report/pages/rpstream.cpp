/*
 * Keeps a report's pages in a growable byte array until a write makes it larger than its limit,
 * then copies everything into a temporary file and works on that file from then on. A stream
 * opened on an existing file skips the array and uses the file directly. inMemory_ selects the
 * array and memoryPos_; otherwise tempFile_ is used when set, else readFile_. Every public
 * operation takes the recursive lock, so ReadExactly and Seek can call Size, Position and Read
 * while holding it. File errors go through FileFailure, which throws EInOutError carrying the file
 * name and the device's error text.
 */
#include "report/pages/rpstream.h"

#include "platform/error.h"

#include <QDir>
#include <QMutexLocker>
#include <QTemporaryFile>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

TRpStream::TRpStream(qint64 memoryLimit)
    : TRpStream(memoryLimit, false)
{
}

TRpStream::TRpStream(qint64 memoryLimit, bool readOnly)
    : readOnly_(readOnly)
    , memoryLimit_(memoryLimit)
{
}

TRpStream::~TRpStream() = default; // QTemporaryFile removes the temporary file

std::unique_ptr<TRpStream> TRpStream::OpenForReading(const QString& fileName)
{
    // Read-only streams come from the private constructor, so Write throws for them; clearing
    // inMemory_ sends every operation to readFile_.
    std::unique_ptr<TRpStream> s(new TRpStream(DefaultMemoryLimit, true));
    s->inMemory_ = false;
    s->readFile_ = std::make_unique<QFile>(fileName);
    if (!s->readFile_->open(QIODevice::ReadOnly))
        throw EInOutError(
            u"Cannot open the report file '%1': %2"_s.arg(fileName, s->readFile_->errorString()));
    return s;
}

QString TRpStream::FileName() const
{
    if (tempFile_)
        return tempFile_->fileName();
    if (readFile_)
        return readFile_->fileName();
    return QString();
}

[[noreturn]] void TRpStream::FileFailure(const QString& what) const
{
    // Picks whichever file the stream uses; in memory both are null and the message carries no
    // device error text.
    QIODevice* dev = tempFile_ ? static_cast<QIODevice*>(tempFile_.get()) : readFile_.get();
    throw EInOutError(
        u"The page file '%1' %2: %3"_s.arg(FileName(), what, dev ? dev->errorString() : QString()));
}

qint64 TRpStream::Size() const
{
    QMutexLocker locker(&lock_);
    if (inMemory_)
        return memory_.size();
    return tempFile_ ? tempFile_->size() : readFile_->size();
}

qint64 TRpStream::Position() const
{
    QMutexLocker locker(&lock_);
    if (inMemory_)
        return memoryPos_;
    return tempFile_ ? tempFile_->pos() : readFile_->pos();
}

void TRpStream::Seek(qint64 pos)
{
    QMutexLocker locker(&lock_);
    // Seeking to exactly Size() is allowed, so a later write appends there; Size() runs under the
    // same recursive lock.
    if (pos < 0 || pos > Size())
        throw EInOutError(u"Seek to offset %1 outside the page stream of %2 bytes"_s.arg(pos).arg(Size()));
    if (inMemory_) {
        memoryPos_ = pos;
        return;
    }
    QFile* f = tempFile_ ? static_cast<QFile*>(tempFile_.get()) : readFile_.get();
    if (!f->seek(pos))
        FileFailure(u"cannot be positioned"_s);
}

qint64 TRpStream::Read(char* data, qint64 size)
{
    QMutexLocker locker(&lock_);
    if (size <= 0)
        return 0;
    if (inMemory_) {
        // Copies only what lies between the position and the end: with 10 bytes and position 7, a
        // request for 5 returns 3, and 0 once the position reaches the end.
        const qint64 n = qMin(size, qint64(memory_.size()) - memoryPos_);
        if (n <= 0)
            return 0;
        std::memcpy(data, memory_.constData() + memoryPos_, static_cast<size_t>(n));
        memoryPos_ += n;
        return n;
    }
    QFile* f = tempFile_ ? static_cast<QFile*>(tempFile_.get()) : readFile_.get();
    const qint64 n = f->read(data, size);
    if (n < 0)
        FileFailure(u"cannot be read"_s);
    return n;
}

void TRpStream::ReadExactly(char* data, qint64 size)
{
    QMutexLocker locker(&lock_);
    // The position is taken before reading so the error names where the short field began; the
    // held lock keeps another thread from moving it between the two calls.
    const qint64 pos = Position();
    if (Read(data, size) != size)
        throw EInOutError(
            u"The page stream ends at offset %1, inside a %2-byte field at %3"_s.arg(Size()).arg(size).arg(
                pos));
}

void TRpStream::Write(const char* data, qint64 size)
{
    QMutexLocker locker(&lock_);
    if (readOnly_)
        throw EInOutError(u"The report file '%1' is open for reading only"_s.arg(FileName()));
    if (size <= 0)
        return;
    if (inMemory_) {
        // A write may overwrite and extend at once: at position 10 of a 12-byte buffer, 5 bytes
        // resize it to 15.
        const qint64 end = memoryPos_ + size;
        if (end > memory_.size())
            memory_.resize(static_cast<qsizetype>(end));
        std::memcpy(memory_.data() + memoryPos_, data, static_cast<size_t>(size));
        memoryPos_ = end;
        // The move happens only when the size exceeds the limit: with a limit of 250000, a
        // 250000-byte buffer stays in memory and 250001 bytes move to the file.
        if (memory_.size() > memoryLimit_)
            MoveToFile();
        return;
    }
    if (tempFile_->write(data, size) != size)
        FileFailure(u"cannot be written"_s);
}

void TRpStream::MoveToFile()
{
    // QTemporaryFile replaces the XXXXXX with a unique part, and the file is deleted when
    // tempFile_ is destroyed.
    auto file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(u"BRPXXXXXX.tmp"_s));
    if (!file->open())
        throw EInOutError(
            u"Cannot create a temporary page file in '%1': %2"_s.arg(QDir::tempPath(), file->errorString()));
    // The file is positioned where the in-memory position was, so the next read or write continues
    // at the same offset.
    if (file->write(memory_) != memory_.size() || !file->seek(memoryPos_)) {
        const QString reason = file->errorString();
        throw EInOutError(u"The page file '%1' cannot be written: %2"_s.arg(file->fileName(), reason));
    }
    tempFile_ = std::move(file);
    inMemory_ = false;
    // The buffer is released only after the file holds all content; a throw above destroys the
    // local file and leaves the stream in memory unchanged.
    memory_ = QByteArray();
    memoryPos_ = 0;
}
