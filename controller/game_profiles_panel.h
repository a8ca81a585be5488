// The settings panel's side of the game profiles: the rules file, the
// windows open now (to pick a rule's window from), and the user service that
// runs r5ctl watch. Every call answers {ok, error, ...}: error is a sentence
// for the user when ok is false.
#pragma once

#include "game_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class GameProfilesPanel {
public:
    static constexpr const char *kServiceName = "r5conf-game-profiles.service";

    struct CommandResult {
        bool started = false;
        int exitCode = -1;
        QString output; // standard output and error
    };
    // Runs a program to its end.
    using CommandRunner = std::function<CommandResult(const QString &program, const QStringList &arguments)>;
    // The windows open now; false with *error when they cannot be listed.
    using WindowLister = std::function<bool(QList<WindowIdentity> *windows, QString *error)>;

    GameProfilesPanel(const QString &modulesDir, CommandRunner runCommand, WindowLister listWindows);

    // {ok, error, rules: [{match, profile: "P03"}], default: "P01" | "stay"}
    QVariantMap gameRules() const;
    QVariantMap addGameRule(const QString &match, const QString &profile);
    QVariantMap removeGameRule(int index);
    QVariantMap moveGameRule(int from, int to);
    QVariantMap setGameRulesDefault(const QString &profile);
    // {ok, error, windows: [{class, instance, program, title}]}
    QVariantMap openWindows() const;
    // {ok, error, enabled}
    QVariantMap gameProfilesEnabled() const;
    QVariantMap setGameProfilesEnabled(bool enabled);

    // The runner of the desktop: QProcess, a few seconds at most.
    static CommandResult runProcess(const QString &program, const QStringList &arguments);

private:
    // Loads the rules, lets `change` edit them and saves them.
    QVariantMap editRules(const std::function<bool(GameRules &, QString *)> &change);
    QVariantMap systemctl(const QStringList &arguments, QString *output) const;

    QString m_modulesDir;
    CommandRunner m_runCommand;
    WindowLister m_listWindows;
};
