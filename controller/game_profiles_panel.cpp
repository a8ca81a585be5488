/*
 * Each call turns into an {ok, error, ...} map. Rule reads and edits use a GameRules loaded from
 * the modules directory on every call, so the panel keeps no rules of its own between calls.
 * Window listing and service control go through the lister and command runner handed to the
 * constructor. All four rule edits go through editRules, which loads, applies one change and
 * saves. The service calls build a systemctl --user command on the game-profiles unit, then read
 * its exit code and merged output.
 */
#include "game_profiles_panel.h"

#include <QProcess>
#include <QVariantList>

namespace {

// runProcess waits this long for the program to start, and as long again for it to finish. A
// program still running after that is killed.
constexpr int kCommandTimeoutMs = 15000;

QVariantMap answer(bool ok, const QString &error = QString())
{
    // The error text is dropped when ok is true, so a success never carries an error message.
    return QVariantMap{{QStringLiteral("ok"), ok}, {QStringLiteral("error"), ok ? QString() : error}};
}

} // namespace

GameProfilesPanel::GameProfilesPanel(const QString &modulesDir, CommandRunner runCommand, WindowLister listWindows)
    : m_modulesDir(modulesDir), m_runCommand(std::move(runCommand)), m_listWindows(std::move(listWindows))
{
}

QVariantMap GameProfilesPanel::gameRules() const
{
    // Loaded again on every call, so the answer reflects what load() finds now rather than an
    // earlier read.
    GameRules rules(m_modulesDir);
    QString error;
    if (!rules.load(&error))
        return answer(false, error);
    QVariantList list;
    for (const GameRule &rule : rules.rules())
        list << QVariantMap{{QStringLiteral("match"), rule.match}, {QStringLiteral("profile"), GameRules::profileName(rule.profile)}};
    QVariantMap result = answer(true);
    result[QStringLiteral("rules")] = list;
    result[QStringLiteral("default")] = GameRules::profileName(rules.fallback());
    return result;
}

QVariantMap GameProfilesPanel::editRules(const std::function<bool(GameRules &, QString *)> &change)
{
    GameRules rules(m_modulesDir);
    QString error;
    // The conditions short-circuit: a failed load skips the change, and a refused change skips the
    // save. The file is written only when both pass, and error holds the message from whichever
    // step failed.
    if (!rules.load(&error) || !change(rules, &error) || !rules.save(&error))
        return answer(false, error);
    return answer(true);
}

QVariantMap GameProfilesPanel::addGameRule(const QString &match, const QString &profile)
{
    return editRules([&](GameRules &rules, QString *error) {
        const int slot = GameRules::parseProfile(profile, false);
        // The check here is slot < 1, but the default's check is slot < 0, so a 0 that the default
        // accepts is refused for a rule.
        if (slot < 1) {
            *error = QStringLiteral("%1 is no profile: a rule takes P01 to P%2").arg(profile).arg(GameRules::kProfiles, 2, 10, QLatin1Char('0'));
            return false;
        }
        // The match text is trimmed before GameRules::add sees it; any further check is up to add.
        return rules.add(match.trimmed(), slot, error);
    });
}

QVariantMap GameProfilesPanel::removeGameRule(int index)
{
    // index is passed on unchecked; GameRules::remove decides whether it is in range and sets the
    // error.
    return editRules([&](GameRules &rules, QString *error) { return rules.remove(index, error); });
}

QVariantMap GameProfilesPanel::moveGameRule(int from, int to)
{
    return editRules([&](GameRules &rules, QString *error) { return rules.move(from, to, error); });
}

QVariantMap GameProfilesPanel::setGameRulesDefault(const QString &profile)
{
    return editRules([&](GameRules &rules, QString *error) {
        const int slot = GameRules::parseProfile(profile, true);
        if (slot < 0) {
            *error = QStringLiteral("%1 is neither a profile (P01 to P%2) nor \"stay\"").arg(profile).arg(GameRules::kProfiles, 2, 10, QLatin1Char('0'));
            return false;
        }
        // setFallback reports no failure, so once the name parses, only the save can still fail.
        rules.setFallback(slot);
        return true;
    });
}

QVariantMap GameProfilesPanel::openWindows() const
{
    QList<WindowIdentity> windows;
    QString error;
    if (!m_listWindows(&windows, &error))
        return answer(false, error);
    QVariantList list;
    // std::as_const keeps the range-for from detaching the implicitly shared list.
    for (const WindowIdentity &window : std::as_const(windows))
        list << QVariantMap{{QStringLiteral("class"), window.windowClass},
                            {QStringLiteral("instance"), window.instance},
                            {QStringLiteral("program"), window.program},
                            {QStringLiteral("title"), window.title}};
    QVariantMap result = answer(true);
    result[QStringLiteral("windows")] = list;
    return result;
}

QVariantMap GameProfilesPanel::systemctl(const QStringList &arguments, QString *output) const
{
    // Example: {"is-enabled"} runs systemctl --user is-enabled r5conf-game-profiles.service.
    const QStringList all = QStringList{QStringLiteral("--user")} + arguments + QStringList{QString::fromLatin1(kServiceName)};
    const CommandResult result = m_runCommand(QStringLiteral("systemctl"), all);
    *output = result.output.trimmed();
    if (!result.started)
        return answer(false, QStringLiteral("systemctl could not be run: the service of the game profiles is managed by systemd's user instance"));
    // A nonzero exit code still gives ok true here; each caller decides what that code means.
    QVariantMap reply = answer(true);
    reply[QStringLiteral("exitCode")] = result.exitCode;
    return reply;
}

QVariantMap GameProfilesPanel::gameProfilesEnabled() const
{
    QString output;
    QVariantMap result = systemctl({QStringLiteral("is-enabled")}, &output);
    if (!result[QStringLiteral("ok")].toBool())
        return result;
    // is-enabled fails for a unit that is not enabled: that is an answer, not an error.
    const bool enabled = result.take(QStringLiteral("exitCode")).toInt() == 0;
    // A nonzero code with output starting "disabled" is a plain "off". Any other nonzero answer
    // becomes an error that quotes systemctl.
    if (!enabled && !output.startsWith(QLatin1String("disabled")))
        return answer(false, QStringLiteral("cannot tell whether the game profiles run: systemctl says: %1").arg(output));
    result[QStringLiteral("enabled")] = enabled;
    return result;
}

QVariantMap GameProfilesPanel::setGameProfilesEnabled(bool enabled)
{
    QString output;
    // --now also starts or stops the service, not only its enablement.
    QVariantMap result = systemctl({enabled ? QStringLiteral("enable") : QStringLiteral("disable"), QStringLiteral("--now")}, &output);
    if (!result[QStringLiteral("ok")].toBool())
        return result;
    // take removes exitCode, so a success answers only {ok, error}.
    if (result.take(QStringLiteral("exitCode")).toInt() != 0)
        return answer(false, QStringLiteral("the game profiles could not be %1: systemctl says: %2")
                                 .arg(enabled ? QStringLiteral("turned on") : QStringLiteral("turned off"), output));
    return result;
}

GameProfilesPanel::CommandResult GameProfilesPanel::runProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Standard error is merged into the same stream as standard output, so output holds both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    CommandResult result;
    result.started = process.waitForStarted(kCommandTimeoutMs);
    if (!result.started)
        return result;
    // On timeout the process is killed and waited for once more. exitCode stays -1 and output
    // names the program.
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("%1 did not finish").arg(program);
        return result;
    }
    // A crash gives -1, the same as the default, so callers treat it as a failed command.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}
