/*
 * Breaks text into lines by greedy word packing with a width function from the caller.
 * FormatTextLines chooses the sources, and FormatParagraphSource strips line feeds and splits at
 * carriage returns. ParagraphFormatter cuts each paragraph into words ending at a space, hyphen or
 * carriage return, packs them into line_, and appends finished lines to the shared list. A word
 * too wide for an empty line is cut at character boundaries, never inside a surrogate pair.
 */
#include "report/controls/formatlines.h"

namespace billora {

namespace {

// Characters count as QChar units, but a surrogate pair is one character: it is never split
// between two lines.
qsizetype NextCharLength(const QString& s, qsizetype pos)
{
    if (pos + 1 < s.size() && s.at(pos).isHighSurrogate() && s.at(pos + 1).isLowSurrogate())
        return 2;
    return 1;
}

// Used when trimming from the end, so a trailing surrogate pair is removed whole.
qsizetype LastCharLength(const QString& s)
{
    const qsizetype n = s.size();
    if (n >= 2 && s.at(n - 1).isLowSurrogate() && s.at(n - 2).isHighSurrogate())
        return 2;
    return 1;
}

bool IsBreakChar(QChar c)
{
    return c == u'\r' || c == u' ' || c == u'-';
}

class ParagraphFormatter {
public:
    ParagraphFormatter(const LineFormatOptions& options, const TextWidthFunction& widthOf, QStringList& lines)
        : options_(options)
        , widthOf_(widthOf)
        , lines_(lines)
    {
    }

    void Format(const QString& text)
    {
        line_.clear();
        // The flag is reset for each paragraph, so with WordWrap off every paragraph still starts
        // formatting.
        noMoreLines_ = false;
        if (options_.AutoSize) {
            // With AutoSize a paragraph becomes one line whatever its width.
            line_ = text;
        } else {
            qsizetype start = 0;
            while (start < text.size()) {
                qsizetype end = start;
                while (end < text.size() && !IsBreakChar(text.at(end)))
                    ++end;
                // For example, "ab-cd ef" gives the words "ab-", "cd " and "ef".
                if (end < text.size())
                    ++end; // the break character stays with its word
                AddWord(text.mid(start, end - start));
                start = end;
            }
        }
        // The last, partly filled line is appended here; an empty paragraph gives one empty line.
        if (!noMoreLines_)
            lines_.append(line_);
    }

private:
    void AddWord(QString word)
    {
        const int limit = options_.LimitPixels;
        if (widthOf_(line_ + word) <= limit) {
            line_ += word;
            return;
        }
        // Characters are kept only while the width stays strictly below the limit (compare the <=
        // above), and the rest of the word is discarded.
        if (line_.isEmpty()) {
            // A word too wide for an empty line: keep the leading characters that fit.
            qsizetype pos = 0;
            while (pos < word.size()) {
                const qsizetype len = NextCharLength(word, pos);
                if (widthOf_(line_ + word.mid(pos, len)) >= limit)
                    break;
                line_ += word.mid(pos, len);
                pos += len;
            }
            word.clear();
        }
        // The current line is finished here and the word starts a new one.
        lines_.append(line_);
        line_.clear();
        // A word still wider than the limit is trimmed from its end until it fits and takes its
        // own line; with a limit of 0 it is dropped entirely.
        if (widthOf_(word) > limit) {
            if (limit != 0) {
                while (!word.isEmpty() && widthOf_(word) > limit)
                    word.chop(LastCharLength(word));
                lines_.append(word);
            }
            word.clear();
        }
        // Without WordWrap the overflowing word is dropped and the paragraph's final line is not
        // appended.
        if (!options_.WordWrap) {
            word.clear();
            noMoreLines_ = true;
        }
        line_ += word;
    }

    const LineFormatOptions& options_;
    const TextWidthFunction& widthOf_;
    QStringList& lines_;
    QString line_;
    bool noMoreLines_ = false;
};

} // namespace

void FormatParagraphSource(const QString& text, const LineFormatOptions& options,
    const TextWidthFunction& widthOf, QStringList& lines)
{
    // Removing line feeds makes "\r\n" a single break.
    QString t = text;
    t.remove(u'\n');
    ParagraphFormatter formatter(options, widthOf, lines);
    if (!t.contains(u'\r')) {
        formatter.Format(t);
        return;
    }
    // Empty pieces are kept: "a\r\rb" formats three paragraphs, the middle one as an empty line.
    const QStringList pieces = t.split(u'\r');
    for (const QString& piece : pieces)
        formatter.Format(piece);
}

QStringList FormatTextLines(bool captionBased, const QString& caption, const QStringList& sourceLines,
    const LineFormatOptions& options, const TextWidthFunction& widthOf)
{
    QStringList lines;
    if (captionBased) {
        FormatParagraphSource(caption, options, widthOf, lines);
    } else if (options.AutoSize) {
        // AutoSize sources are copied unchanged, with no splitting at carriage returns and no
        // removal of line feeds.
        lines = sourceLines;
    } else {
        for (const QString& source : sourceLines)
            FormatParagraphSource(source, options, widthOf, lines);
    }
    return lines;
}

} // namespace billora
