#pragma once
// Reading back what the PDF writer wrote: the objects by number through the cross-reference
// table, and a verdict from qpdf, a real PDF reader.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace pdftest {

// qpdf --check on the file: empty when it passes (exit status 0), else what qpdf said.
inline QString QpdfCheck(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), path });
    if (!p.waitForFinished(60000))
        return QStringLiteral("qpdf did not run (is it installed?)");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// The document read through its trailer: every cross-reference entry must be a 20-byte line
// pointing at "N 0 obj" for its own N, and every stream must hold exactly /Length bytes
// before "endstream".  Problems go to `errors`.
struct Document {
    QByteArray bytes;
    std::map<int, QByteArray> objects; // number -> text from "N 0 obj" to "endobj"
    QStringList errors;

    explicit Document(const QByteArray& data)
        : bytes(data)
    {
        const qsizetype sx = bytes.lastIndexOf("startxref\r\n");
        if (sx < 0 || !bytes.endsWith("%%EOF\r\n")) {
            errors << QStringLiteral("no startxref / %%EOF at the end");
            return;
        }
        const qsizetype xref = bytes.mid(sx + 11).split('\r').first().toLongLong();
        if (!bytes.mid(xref).startsWith("xref\r\n0 ")) {
            errors << QStringLiteral("startxref does not point at xref");
            return;
        }
        qsizetype pos = bytes.indexOf("\r\n", xref + 6) + 2;
        const int count = bytes.mid(xref + 8, pos - xref - 10).toInt();
        for (int n = 0; n < count; ++n, pos += 20) {
            const QByteArray line = bytes.mid(pos, 20);
            if (line.size() != 20 || !line.endsWith("\r\n"))
                errors << QStringLiteral("xref line %1 is not 20 bytes").arg(n);
            if (n == 0)
                continue;
            const qsizetype offset = line.left(10).toLongLong();
            const QByteArray head = QByteArray::number(n) + " 0 obj\r\n";
            if (!bytes.mid(offset).startsWith(head)) {
                errors << QStringLiteral("xref entry %1 points at the wrong place").arg(n);
                continue;
            }
            const qsizetype end = bytes.indexOf("endobj\r\n", offset);
            objects[n] = bytes.mid(offset, end - offset);
        }
        if (!bytes.mid(pos).startsWith("trailer\r\n"))
            errors << QStringLiteral("no trailer after the xref entries");
        for (const auto& [n, text] : objects) {
            const qsizetype length = text.indexOf("<< /Length ");
            if (length < 0)
                continue;
            const int declared = text.mid(length + 11).split(' ').first().toInt();
            const qsizetype start = text.indexOf("stream\r\n") + 8;
            if (text.mid(start + declared) != "endstream\r\n")
                errors << QStringLiteral("stream of object %1 is not %2 bytes long").arg(n).arg(declared);
        }
    }

    // The content stream's bytes of object n.
    QByteArray Stream(int n) const
    {
        const QByteArray& text = objects.at(n);
        const qsizetype start = text.indexOf("stream\r\n") + 8;
        return text.mid(start, text.lastIndexOf("endstream") - start);
    }
    QByteArray Trailer() const { return bytes.mid(bytes.lastIndexOf("trailer")); }
};

} // namespace pdftest
