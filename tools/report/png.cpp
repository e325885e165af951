// billora-report png FILE.brp OUTDIR [--dpi N]: every page of a report file as a PNG image,
// drawn through the same QPainter canvas as the preview and the printer.
#include "platform/error.h"
#include "report/pages/rpprinter.h"
#include "tools/report/command.h"
#include "tools/report/pngpages.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

int RunPng(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList positional;
    double dpi = 96;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--dpi") {
            if (!billora::tools::ReadDpiOption(args, i, dpi, err))
                return 2;
        } else {
            positional << args[i];
        }
    }
    if (positional.size() != 2) {
        err << "usage: billora-report png FILE.brp OUTDIR [--dpi N]\n";
        return 2;
    }
    const QString outDir = positional[1];
    try {
        TRpPrinter printer;
        printer.LoadFromFile(positional[0]);
        billora::tools::WritePngPages(printer, outDir, dpi, out);
        return 0;
    } catch (const billora::Exception& e) {
        return billora::tools::CommandFailed(out, err, e);
    }
}

const bool registered = billora::tools::RegisterReportCommand(
    { "png", "png FILE.brp OUTDIR [--dpi N]  each page as a PNG image (96 dpi unless told)", RunPng });

} // namespace
