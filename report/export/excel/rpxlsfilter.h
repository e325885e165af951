#pragma once
// TRpXLSFilter: writes a report as a binary spreadsheet of one worksheet.  Continuous, so a
// report arrives as one long page; every distinct horizontal position of its texts becomes a
// column and every distinct vertical position a row (TRpAbstractExportFilter), and each text
// becomes one cell: a number cell when it reads as a number in the user's locale (thousands
// separators removed), a text cell otherwise.  Pages that do arrive follow each other
// downwards; the next free sheet row is kept in the report's named expression "___XLGlobRow".
//
// Records: a 16-bit type, a 16-bit data length and the data, little-endian:
//   0x0809 beginning of file (6 bytes), 0x0200 dimensions (10), 0x0003 number cell (15),
//   0x0004 text cell (text length + 8), 0x000A end of file (0).
// Text cells are Windows-1252 ("?" for what it cannot hold) and hold at most 255 characters;
// the length field always counts the bytes written.
//
// Failure: EInOutError when the file cannot be written or when the sheet would need more rows
// or columns than a cell record can address (65536); the target is then left as it was.

#include "report/export/rpabstractexportfilter.h"

#include <QLocale>

class TRpXLSFilter : public TRpAbstractExportFilter {
public:
    enum TCellKind { ckNumber, ckText };

    explicit TRpXLSFilter(const QString& FileName);

    QString GetDescription() const override;
    QString GetExtension() const override;
    QString GetFilterName() const override;
    bool IsContinuous() const override { return true; }

    // Writes one cell record: a number cell with Text read as a number (in the filter's
    // locale, without thousands separators), or a text cell cut to 255 characters.
    void WriteCell(TCellKind Kind, int Row, int Col, const QString& Text);

    // The locale whose separators read numbers; the user's (QLocale()) unless set.
    void SetLocale(const QLocale& locale) { locale_ = locale; }

    static inline const QString GlobRowName = QStringLiteral("___XLGlobRow");

protected:
    void CreateStream(const QString& FileName) override;
    void CloseStream() override;
    void StorePage() override;

private:
    int GlobRow() const;
    void SetGlobRow(int row);
    void WriteRecord(quint16 type, QByteArrayView data);

    QLocale locale_;
    int globRow_ = 0; // the row count when the report has no environment to keep it
};
