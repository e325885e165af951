/*
 * Runs the billora-report tool. Each command file adds a name, a usage line and a run function to
 * one shared list while statics are initialized, and main hands the remaining arguments to the
 * command whose name equals the first one. Commands end with status 1 through CommandFailed when a
 * billora::Exception reaches them, and with 2 on wrong usage.
 */
#include "tools/report/command.h"

#include "platform/error.h"

#include <QGuiApplication>
#include <QTextStream>
#include <vector>

namespace billora::tools {

// A function-local static is built on its first call, so it exists before any command file's
// static initializer registers into it, whatever order the files are initialized in.
static std::vector<ReportCommand>& Commands()
{
    static std::vector<ReportCommand> commands;
    return commands;
}

bool RegisterReportCommand(ReportCommand command)
{
    Commands().push_back(std::move(command));
    return true;
}

int CommandFailed(QTextStream& out, QTextStream& err, const billora::Exception& e)
{
    // Flushing stdout first keeps anything the command already printed ahead of the error line.
    out.flush();
    err << "billora-report: " << e.Message() << '\n';
    return 1;
}

} // namespace billora::tools

using namespace billora::tools;

static int Usage(QTextStream& out)
{
    out << "usage: billora-report COMMAND [ARGS]\n";
    for (const ReportCommand& c : Commands())
        out << "  " << c.usage << '\n';
    return 2;
}

int main(int argc, char** argv)
{
    // The tools never open a window; fonts and pictures still need a Gui application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    // With no command the usage goes to stderr with status 2, while help prints it to stdout and
    // returns 0.
    if (args.isEmpty())
        return Usage(err);
    const QString name = args.takeFirst();
    if (name == u"help" || name == u"--help") {
        QTextStream out(stdout);
        Usage(out);
        return 0;
    }
    // The first registered command with a matching name runs, so a name registered twice only ever
    // reaches its first entry.
    for (const ReportCommand& c : Commands()) {
        if (name == QLatin1StringView(c.name))
            return c.run(args);
    }
    err << "billora-report: unknown command '" << name << "'\n";
    return Usage(err);
}
