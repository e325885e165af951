#pragma once
// billora-report: headless report tools.  Each subcommand lives in a file of its own and
// registers itself here, so adding a command touches no other file.

#include <QStringList>
#include <functional>

class QTextStream;

namespace billora {
class Exception;
}

namespace billora::tools {

struct ReportCommand {
    const char* name;
    const char* usage;  // one line, shown by "billora-report help"
    std::function<int(const QStringList& args)> run;  // returns the process exit status
};

// Registers a command at static-initialisation time; returns true for use in an initialiser.
bool RegisterReportCommand(ReportCommand command);

// How a command ends on one of our exceptions: what it wrote on `out` goes first, then
// "billora-report: <message>" on `err`.  Returns the exit status, 1.
int CommandFailed(QTextStream& out, QTextStream& err, const billora::Exception& e);

} // namespace billora::tools
