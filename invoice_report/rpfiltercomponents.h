#pragma once
// The five export filter components a report form carries: TRpHTMLFilter, TRpTextFilter,
// TRpPDFFilter, TRpRTFFilter, TRpExcelFilter.  While one exists its format is listed in the
// program's filter library (ExportFilterLibrary), and so in the preview's save dialog, under
// the document filter's name and extension ("HTML document" / "HTM", "Text file" / "TXT",
// "PDF document" / "PDF", "RTF File" / "RTF", "Excel spreadsheet" / "XLS").
//
// Each component registers its writer: TRpGHTMLDocumentFilter, TRpAsciiExportFilter,
// TRpPDFDocumentFilter, TRpRTFExportFilter, TRpXLSFilter.  The HTML component's settings are
// its own; the save command makes a new document filter for every export, which starts from
// the document filter's defaults.
//
// Components are QObjects owned by their form (the QObject parent); the name is the
// component name ("RpHTMLFilter1").  The settings they carry are kept as plain values.

#include "report/export/rpexportfilterlibrary.h"

#include <QObject>
#include <QString>

class TRpHTMLFilter : public QObject, public TRpExportFilterComponent {
public:
    explicit TRpHTMLFilter(QObject* owner = nullptr);

    QString PictureDir;
    bool MultiPage = false;
    bool PageLinks = false;
    int FinalPage = 0;
    bool FirstLastLinks = false;
    bool Concat = false;
    int ConcatCount = 1;
    int LinkFontSize = 12;
    QString LinkFontName = QStringLiteral("Arial");
    QString ImageLinkPrefix;
    QString PagelinkPrefix;
};

class TRpTextFilter : public QObject, public TRpExportFilterComponent {
public:
    explicit TRpTextFilter(QObject* owner = nullptr);
};

class TRpPDFFilter : public QObject, public TRpExportFilterComponent {
public:
    explicit TRpPDFFilter(QObject* owner = nullptr);

    // Kept with the form; it makes no difference to the file (pictures are always written
    // uncompressed).
    bool CompressionOn = false;
};

class TRpRTFFilter : public QObject, public TRpExportFilterComponent {
public:
    explicit TRpRTFFilter(QObject* owner = nullptr);
};

class TRpExcelFilter : public QObject, public TRpExportFilterComponent {
public:
    explicit TRpExcelFilter(QObject* owner = nullptr);
};
