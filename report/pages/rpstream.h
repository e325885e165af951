#pragma once
// TRpStream: the byte stream that holds a report's pages.
//
// While recording, the stream starts in memory.  After a write leaves more than MemoryLimit
// bytes in memory, the whole content moves to a temporary file in the system's temporary
// directory (name beginning "BRP") and every later operation uses the file, so a long report
// costs one page of RAM, not all of them.  The temporary file is deleted when the stream is
// freed.  A stream opened on an existing report file reads that file and never deletes it.
//
// Every read, write and seek holds the stream's re-entrant lock.  Failures of the temporary
// file or of the opened file throw EInOutError naming the file.  Reads past the end return
// fewer bytes; ReadExactly turns that into an error.

#include <QByteArray>
#include <QFile>
#include <QRecursiveMutex>
#include <QString>
#include <memory>

class QTemporaryFile;

class TRpStream {
public:
    static constexpr qint64 DefaultMemoryLimit = 250000;

    // An empty stream in memory.
    explicit TRpStream(qint64 memoryLimit = DefaultMemoryLimit);
    // A stream reading an existing file (shared read access).  Throws EInOutError when the file
    // cannot be opened.
    static std::unique_ptr<TRpStream> OpenForReading(const QString& fileName);
    ~TRpStream();
    TRpStream(const TRpStream&) = delete;
    TRpStream& operator=(const TRpStream&) = delete;

    qint64 MemoryLimit() const { return memoryLimit_; }
    bool InMemory() const { return inMemory_; }
    bool ReadOnly() const { return readOnly_; }
    // The temporary file's name once the stream moved to disk, or the file read; else empty.
    QString FileName() const;

    qint64 Size() const;
    qint64 Position() const;
    // Seeks to `pos` in [0, Size()]; throws EInOutError otherwise.
    void Seek(qint64 pos);
    // Reads up to `size` bytes; returns how many were read.
    qint64 Read(char* data, qint64 size);
    // Reads exactly `size` bytes or throws EInOutError.
    void ReadExactly(char* data, qint64 size);
    // Writes at the current position (growing the stream); throws EInOutError on failure or
    // when the stream was opened for reading.
    void Write(const char* data, qint64 size);
    void Write(const QByteArray& data) { Write(data.constData(), data.size()); }

    QRecursiveMutex& Lock() const { return lock_; }

private:
    TRpStream(qint64 memoryLimit, bool readOnly);
    void MoveToFile();
    [[noreturn]] void FileFailure(const QString& what) const;

    mutable QRecursiveMutex lock_;
    bool inMemory_ = true;
    bool readOnly_ = false;
    qint64 memoryLimit_;
    QByteArray memory_;
    qint64 memoryPos_ = 0;
    std::unique_ptr<QTemporaryFile> tempFile_;
    std::unique_ptr<QFile> readFile_;
};
