#pragma once
// TRpCustomLabel: the base of every text control.  It breaks its text into lines (measured on
// the report's screen-compatible context, so breaks never depend on the output device),
// prints as many lines as fit, grows its band line by line when AutoStretch allows, and
// continues on the next page when the band cannot grow (CurrentLine / PrintFinished carry
// the continuation).  Each printed line goes to the page canvas and, while exporting, to the
// filter's TextOut (empty lines included) at the same anchor.
//
// Units: Size and every position here are native units (0.1 mm); the control's bounds and
// the line-breaking limit are screen pixels at the control's zoom.

#include "report/controls/formatlines.h"
#include "report/model/rpprintable.h"

#include <QStringList>

#include <functional>

// Last chance to change the printed text; Value is in/out.
using TRpLabelOnPrintEvent = std::function<void(QObject* Sender, QString& Value)>;

class TRpCustomLabel : public TRpPrintable {
public:
    explicit TRpCustomLabel(QObject* owner = nullptr);

    // The slots this class adds, in order.
    // True when the text comes from the caption; false when it lives in Lines.
    virtual bool IsCaptionBased() const;
    // Rebuilds FormattedLines from the current text (and resizes with AutoSize).
    virtual void FormatLines();
    // Stored "FontSize": a positive value replaces the font size that was read.
    virtual void ReadFontSize(int size);
    virtual int WriteFontSize() const;

    void BeginRun() override;
    void PrintAt(int OffsetX, int OffsetY) override;
    void SetAlignment(TAlignment alignment) override;
    void EndRun() override;

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }
    bool AutoStretch() const { return autoStretch_; }
    void SetAutoStretch(bool v) { autoStretch_ = v; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    // Right-to-left reading: lines are drawn with the reading flag and left/right swap.
    bool RightToLeft() const { return rightToLeft_; }
    void SetRightToLeft(bool v) { rightToLeft_ = v; }

    QString Caption() const { return caption_; }
    // Sets the caption, the printed text with it, and re-formats.
    void SetCaption(const QString& caption);
    const QStringList& Lines() const { return lines_; }
    void SetLines(const QStringList& lines) { lines_ = lines; }

    TRpLabelOnPrintEvent OnPrint;

    // Run state, readable for tests and the HTML/text writers.
    const QString& PrintCaption() const { return printCaption_; }
    const QStringList& FormattedLines() const { return formattedLines_; }
    int CurrentLine() const { return currentLine_; }
    int ResumePosition() const override { return currentLine_; }

protected:
    // Alignment after the right-to-left swap.
    TAlignment EffectiveAlignment() const;
    void SetPrintCaption(const QString& text) { printCaption_ = text; }
    QStringList& MutableLines() { return lines_; }
    // Prints PrintCaption / Lines as they stand (the label part of every text control).
    void PrintText(int OffsetX, int OffsetY);

private:
    struct LineRoom {
        long double baseBottom; // Y + H + 1 of the control (native)
        long double bottomLimit; // baseBottom plus the band's growth so far
        long double grown = 0; // the band's Expanded as this control last saw it
        bool touched = false; // this control has grown (or reused) the band
        long double stripLeft, stripTop, stripWidth; // where grown strips are filled
    };
    bool CanPlaceNextLine(long double lineY, long double lineHeight, LineRoom& room);

    bool autoSize_ = true;
    bool autoStretch_ = false;
    bool wordWrap_ = true;
    bool rightToLeft_ = false;
    QString caption_;
    QStringList lines_;
    QString printCaption_;
    QStringList formattedLines_;
    int currentLine_ = 0;
    bool resizing_ = false;
};
