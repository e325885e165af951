#pragma once
// The program's version as the windows show it.

#include <QString>

namespace billora::app {
inline QString ProgramVersion()
{
    return QStringLiteral("1.2");
}
} // namespace billora::app
