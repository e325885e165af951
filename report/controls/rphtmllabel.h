#pragma once
// TRpCustomHTMLLabel / TRpHTMLLabel: a one-line caption that the HTML document turns into a
// hyperlink or an anchor.  On paper the caption prints whole (never wrapped) when ShowOnDocs
// is set; the HTML writer receives a marker "%!" + Name + "!%" through TextOut and looks the
// control up by that name.

#include "report/controls/formatlines.h"
#include "report/model/rpprintable.h"

#include <QStringList>

#include <functional>

enum TLinkDef { ldHTTPJump, ldNameJump, ldNameLabel };

class TRpCustomHTMLLabel : public TRpPrintable {
public:
    explicit TRpCustomHTMLLabel(QObject* owner = nullptr);

    // Slots this class adds, in order.
    virtual bool IsCaptionBased() const { return true; }
    // Prints the caption into the box (native units); see the class comment.
    virtual void PrintHTMLCaption(billora::Canvas& canvas, bool autoStretch, long double lineHeight,
        long double H, long double W, long double T, long double L)
        = 0;
    // Lines of the caption for the on-screen designer; no part in printing.
    virtual void FormatLines();
    virtual void ReadFontSize(int size);
    virtual int WriteFontSize() const;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v) { autoSize_ = v; }
    bool AutoStretch() const { return autoStretch_; }
    void SetAutoStretch(bool v) { autoStretch_ = v; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    bool RightToLeft() const { return rightToLeft_; }
    void SetRightToLeft(bool v) { rightToLeft_ = v; }
    const QStringList& FormattedLines() const { return formattedLines_; }

    std::function<void(QObject* Sender, QString& Value)> OnPrint;

private:
    QString caption_;
    bool autoSize_ = true;
    bool autoStretch_ = false;
    bool wordWrap_ = true;
    bool rightToLeft_ = false;
    QStringList formattedLines_;
};

class TRpHTMLLabel : public TRpCustomHTMLLabel {
public:
    explicit TRpHTMLLabel(QObject* owner = nullptr);

    QString LinkText() const { return linkText_; }
    void SetLinkText(const QString& t) { linkText_ = t; }
    TLinkDef LinkType() const { return linkType_; }
    void SetLinkType(TLinkDef t) { linkType_ = t; }
    bool ShowOnDocs() const { return showOnDocs_; }
    void SetShowOnDocs(bool v) { showOnDocs_ = v; }
    // Stored with the definition; takes part in no output.
    QColor Flashcolor() const { return flashColor_; }
    void SetFlashcolor(const QColor& c) { flashColor_ = c; }

    void PrintAt(int OffsetX, int OffsetY) override;
    void PrintHTMLCaption(billora::Canvas& canvas, bool autoStretch, long double lineHeight, long double H,
        long double W, long double T, long double L) override;

private:
    QString linkText_;
    TLinkDef linkType_ = ldHTTPJump;
    bool showOnDocs_ = true;
    QColor flashColor_ = Qt::black;
};
