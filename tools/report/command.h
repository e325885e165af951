#pragma once
// billora-report: headless report tools.  Each subcommand lives in a file of its own and
// registers itself here, so adding a command touches no other file.

#include <QStringList>
#include <functional>

namespace billora::tools {

struct ReportCommand {
    const char* name;
    const char* usage;  // one line, shown by "billora-report help"
    std::function<int(const QStringList& args)> run;  // returns the process exit status
};

// Registers a command at static-initialisation time; returns true for use in an initialiser.
bool RegisterReportCommand(ReportCommand command);

} // namespace billora::tools
