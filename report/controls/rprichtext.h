#pragma once
// TRpCustomRichText / TRpDBRichText: formatted text laid out by QTextDocument into the
// control's box.  What fits is drawn as a picture; with AutoStretch the band grows in steps
// of 50 native units (5 mm) while text remains, and the rest continues on the next page from
// the first character that did not fit.  An export receives a temporary TRpImage holding the
// rendered picture.
//
// Layout happens at the screen's resolution (so breaks do not depend on the device); the
// picture is rendered at the page canvas's resolution.

#include "report/model/rpprintable.h"

#include <QTextDocument>

#include <memory>

class TDataSet;
class TField;

class TRpCustomRichText : public TRpPrintable {
public:
    explicit TRpCustomRichText(QObject* owner = nullptr);
    ~TRpCustomRichText() override;

    // The text as HTML (rich) or plain text.
    void SetHtml(const QString& html);
    void SetPlainText(const QString& text);
    QString PlainText() const;
    QTextDocument& Document() { return *document_; }

    bool AutoStretch() const { return autoStretch_; }
    void SetAutoStretch(bool v) { autoStretch_ = v; }

    void SetAlignment(TAlignment alignment) override;
    // A run starts the text from its beginning, whatever an earlier run left.
    void BeginRun() override;
    void PrintAt(int OffsetX, int OffsetY) override;

    // Character where the next print resumes (0 after a finished print).
    int ResumePosition() const override { return resumeAt_; }

protected:
    // The first character at or after `start` that does not fit into `heightPixels` (screen
    // pixels) when laid out `widthPixels` wide; the text length when all fits.
    int FirstCharNotFitting(int start, int widthPixels, int heightPixels, int* usedPixels = nullptr);
    // Renders characters [start, end) laid out `widthPixels` wide into an image of the given
    // device size, scaled from screen pixels by `scale`.
    QImage Render(int start, int end, int widthPixels, QSize deviceSize, double scale);
    void ApplyFontAndColor();

private:
    std::unique_ptr<QTextDocument> document_;
    bool autoStretch_ = false;
    int resumeAt_ = 0;
};

class TRpDBRichText : public TRpCustomRichText {
public:
    explicit TRpDBRichText(QObject* owner = nullptr);

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* d) { dataSet_ = d; }
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& f) { dataField_ = f; }

    void BeginRun() override;
    void PrintAt(int OffsetX, int OffsetY) override;
    void EndRun() override;
    void GetFieldString(QString& Text) override;
    // Pixel height the field's text needs, growing in 50 native unit steps; device pixels.
    void GetExpandedHeight(int& Height) override;
    bool StretchesWithData() const override { return true; }

private:
    void LoadField();

    TDataSet* dataSet_ = nullptr;
    QString dataField_;
    TField* field_ = nullptr;
};
