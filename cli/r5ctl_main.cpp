/*
 * Starts a Qt console application named r5ctl and passes runCli every argument after the program
 * name, together with stdout and stderr streams.
 */
#include "cli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("r5ctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(R5CONF_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return r5ctl::runCli(QCoreApplication::arguments().mid(1), out, err, r5ctl::Environment{});
}
