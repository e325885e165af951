// billora-report info FILE.brp: what a report file holds, page by page.
#include "platform/error.h"
#include "platform/paper.h"
#include "report/pages/rpprinter.h"
#include "tools/report/command.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only the horizontal bits under the mask choose the word, and any value that is neither Right nor
// Center, zero included, prints as left.
QString AlignText(quint16 align)
{
    switch (align & billora::TextAlign::HorizontalMask) {
    case billora::TextAlign::Right:
        return u"right"_s;
    case billora::TextAlign::Center:
        return u"center"_s;
    default:
        return u"left"_s;
    }
}

// Loads the report file into a printer, then prints the file-level lines followed by one line per
// page and one indented line per text record. Exactly one argument is accepted, otherwise status
// 2, and a load failure ends with status 1 through CommandFailed.
int RunInfo(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: billora-report info FILE.brp\n";
        return 2;
    }
    try {
        TRpPrinter printer;
        printer.LoadFromFile(args[0]);
        const TPrinterSettings& s = printer.Settings();
        out << "file: " << args[0] << '\n';
        out << "pages: " << printer.PageCount() << '\n';
        out << "compressed: " << (printer.Compression() ? "yes" : "no") << '\n';
        out << "header: " << printer.PageList().StreamHeaderSize() << " bytes";
        if (printer.PageList().HeaderDate().isValid())
            out << ", written " << printer.PageList().HeaderDate().toString(Qt::ISODate);
        out << '\n';
        // A file with no pages prints no paper line.
        if (printer.PageCount() > 0) {
            out << "paper: " << billora::PaperDisplayText(s.PaperSize) << ", "
                << (s.Orientation == poLandscape ? "landscape" : "portrait") << '\n';
        }
        // Pages are counted from 1 through PageCount inclusive, the numbering PageImage takes.
        for (int n = 1; n <= printer.PageCount(); ++n) {
            const auto page = printer.PageImage(n);
            out << "page " << n << ": " << page->Width() << " x " << page->Height() << " pixels at "
                << page->DpiX() << " dpi\n";
            for (const billora::PictureText& t : page->TextRecords())
                out << "  " << t.x << ',' << t.y << ' ' << AlignText(t.align) << " \"" << t.text << "\"\n";
        }
        return 0;
    } catch (const billora::Exception& e) {
        return billora::tools::CommandFailed(out, err, e);
    }
}

// The flag's value is unused, but initializing it adds the command to the list main searches.
const bool registered = billora::tools::RegisterReportCommand(
    { "info", "info FILE.brp                  pages, paper and the text of every page", RunInfo });

} // namespace
