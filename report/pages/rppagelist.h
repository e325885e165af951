#pragma once
// TRpPageList: the recorded pages of a report, kept in a TRpStream in the report file layout.
//
// The stream holds, from its first byte, exactly what a saved report file holds
// (docs/report-file.md): a 128-byte header (page count, date, compression flag) and then one
// record per page:
//
//     page number (int32) | next (int32) | page data | start (int32)
//
// `next` is the offset of the following record and `start` the offset of this record's first
// byte, so the records form a doubly linked list: forward through `next`, backward through the
// 4 bytes just before a record (the previous record's `start`).  Page data is a serialised
// PagePicture, or, when compressed, its length N (int32) followed by the picture coded by
// TRpCompress with a fresh tree.  Saving copies the stream; loading opens a file as the stream.
//
// Reading page n walks the links from the page last read (or from the end), so sequential
// access costs one record step and no page index is kept in memory.
//
// A loaded file is untrusted.  LoadFromFile checks the header, the page count against the file
// size and every record link before it accepts the file; GetPage checks the record it walks to
// and the page data it decodes.  Anything wrong raises EInOutError naming the file and the
// fault; nothing is read outside the file and no allocation exceeds the file's size.
//
// A reader also accepts the older 124-byte header (the same fields packed without alignment).
// The header size is found from the first page record: it is the offset at which a record with
// page number 1 and consistent links begins.
//
// Every operation holds the list's re-entrant lock; the stream is owned by the list.

#include "platform/pagepicture.h"
#include "report/pages/rpoutline.h"
#include "report/pages/rpstream.h"

#include <QDateTime>
#include <QRecursiveMutex>
#include <memory>

class TRpPageList {
public:
    static constexpr int HeaderSize = 128;
    static constexpr int OldHeaderSize = 124;
    static constexpr int SaveBlockSize = 10240;

    TRpPageList();
    ~TRpPageList();
    TRpPageList(const TRpPageList&) = delete;
    TRpPageList& operator=(const TRpPageList&) = delete;

    // Takes a fresh, empty stream for recording; page count 0.
    void AttachStream(std::unique_ptr<TRpStream> stream);
    // Gives up the stream (freeing it deletes a temporary page file); page count 0.
    void FreeStream();
    TRpStream* Stream() const { return stream_.get(); }

    bool Compression() const { return compression_; }
    void SetCompression(bool on) { compression_ = on; }
    int PageCount() const;
    TRpOutline& Outline() { return outline_; }

    // Header facts of the stream (after LoadFromFile: as the file says).
    int StreamHeaderSize() const { return headerSize_; }
    QDateTime HeaderDate() const { return headerDate_; }

    // Appends a page at the end of the stream.  Throws EInOutError when the stream cannot be
    // written (a temporary file on a full disk).
    void AddPage(const billora::PagePicture& picture);
    // Page n (1-based) as a new picture owned by the caller; none when n is outside
    // 1..PageCount().  Throws EInOutError when the record or its data is damaged.
    std::unique_ptr<billora::PagePicture> GetPage(int n);
    // Writes the header at offset 0 with the current count, date and time and compression flag.
    void WriteHeader();
    // Replaces the stream by one reading `fileName`.  Throws EInOutError (naming the file) when
    // it cannot be opened or is not a sound report file; the list is then empty.
    void LoadFromFile(const QString& fileName);
    // Writes the whole stream to `fileName` through QSaveFile: on failure the previous file, if
    // any, is left as it was.  Throws EInOutError naming the file.
    void SaveToFile(const QString& fileName);
    // Page count to 0.
    void Clear();

    // The header date as stored: days since 30 December 1899, time of day as the fraction.
    static double ToHeaderDate(const QDateTime& when);
    static QDateTime FromHeaderDate(double days);

private:
    [[noreturn]] void Damaged(const QString& what) const;
    qint32 ReadInt32At(qint64 pos);
    qint64 FindRecord(int n);
    void ValidateRecords();

    mutable QRecursiveMutex lock_;
    bool compression_ = false;
    int pageCount_ = 0;
    std::unique_ptr<TRpStream> stream_;
    TRpOutline outline_;
    int headerSize_ = HeaderSize;
    QDateTime headerDate_;
    QString fileName_; // the file read, for messages; empty while recording
    qint64 cursor_ = -1; // start of the record after the page last read, or the end
    qint64 lastStart_ = -1; // start of the last record
    qint64 end_ = 0; // end of the last record
};
