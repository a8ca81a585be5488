// What the command groups of r5ctl share: how slots, bytes, DPI values and
// effects are written, and the steps every mouse-setting command begins with.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GameRules;

namespace r5ctl {

class Session;

QString slotName(int slot);
QString hexByte(int byte);
QString hex(const QByteArray &bytes);
QJsonArray jsonInts(const QList<int> &values);
QJsonArray jsonBytes(const QByteArray &bytes);
QString dpiText(const QList<int> &values);
QString sensorText(int sensor);
const QStringList &effectNames();
QString effectName(int effect);
// --profile SLOT of rate, dpi and light; P01 when not given.
int profileOption(Session &s, int *slot);
int slotArgument(Session &s, const QString &text, int *slot);
// What every mouse-setting command does first: read --profile, open the
// link, find the mouse, and make that profile the one the settings go to.
int openMouseProfile(Session &s, int *slot);
// The first byte at which two byte strings differ, -1 when they are equal.
int firstDifference(const QByteArray &a, const QByteArray &b);
void sentLine(Session &s, const QString &what, int slot);
// What rules and watch begin with: open the session and read the game rules,
// noting the entries of the file that were left out.
int openGameRules(Session &s, std::optional<GameRules> *rules);

} // namespace r5ctl
