// The rules panel's calls against a temporary data folder, with the service
// manager and the X server replaced by recorders.
#include "game_profiles_panel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Flattens a gameRules answer into "match=profile" pairs joined by commas, then " otherwise " and
// the default, e.g. "Alpha=P03,Beta=P05 otherwise stay", the form every case's `after` is written
// in.
QString rulesText(const QVariantMap &answer)
{
    QStringList rules;
    for (const QVariant &rule : answer["rules"].toList())
        rules << rule.toMap()["match"].toString() + "=" + rule.toMap()["profile"].toString();
    return rules.join(',') + " otherwise " + answer["default"].toString();
}

// A command runner that records nothing and hands back a default-constructed CommandResult; the
// rules and window cases do not expect systemctl to matter.
GameProfilesPanel::CommandResult notRun(const QString &, const QStringList &) { return {}; }
// A window lister that always fails with "no X server", the exact error listsTheOpenWindows
// expects openWindows to pass on.
bool noWindows(QList<WindowIdentity> *, QString *error)
{
    *error = "no X server";
    return false;
}

} // namespace

class TestGameProfilesPanel : public QObject {
    Q_OBJECT

private slots:
    // Leading and trailing spaces are dropped (" Gamma " reads back as Gamma), "alpha" counts as a
    // duplicate of Alpha, and P11, "stay" as a rule's profile and P00 as the default are all
    // refused.
    void editsTheRulesFile()
    {
        const struct {
            const char *name;
            std::function<QVariantMap(GameProfilesPanel &)> call;
            bool ok;
            QString after;
        } cases[] = {
            {"add at the end", [](GameProfilesPanel &p) { return p.addGameRule(" Gamma ", "P02"); }, true, "Alpha=P03,Beta=P05,Gamma=P02 otherwise stay"},
            {"add a window twice", [](GameProfilesPanel &p) { return p.addGameRule("alpha", "P04"); }, false, "Alpha=P03,Beta=P05 otherwise stay"},
            {"add with no profile", [](GameProfilesPanel &p) { return p.addGameRule("Gamma", "P11"); }, false, "Alpha=P03,Beta=P05 otherwise stay"},
            {"add stay", [](GameProfilesPanel &p) { return p.addGameRule("Gamma", "stay"); }, false, "Alpha=P03,Beta=P05 otherwise stay"},
            {"remove the first", [](GameProfilesPanel &p) { return p.removeGameRule(0); }, true, "Beta=P05 otherwise stay"},
            {"remove past the end", [](GameProfilesPanel &p) { return p.removeGameRule(2); }, false, "Alpha=P03,Beta=P05 otherwise stay"},
            {"move up", [](GameProfilesPanel &p) { return p.moveGameRule(1, 0); }, true, "Beta=P05,Alpha=P03 otherwise stay"},
            {"move past the end", [](GameProfilesPanel &p) { return p.moveGameRule(0, 2); }, false, "Alpha=P03,Beta=P05 otherwise stay"},
            {"default a profile", [](GameProfilesPanel &p) { return p.setGameRulesDefault("P01"); }, true, "Alpha=P03,Beta=P05 otherwise P01"},
            {"default no profile", [](GameProfilesPanel &p) { return p.setGameRulesDefault("P00"); }, false, "Alpha=P03,Beta=P05 otherwise stay"},
        };
        // Each case gets a fresh folder holding only "setting" and the same two seeded rules, so a
        // refused edit must leave exactly the seeded state on disk.
        for (const auto &c : cases) {
            QTemporaryDir dir;
            QVERIFY(QDir(dir.path()).mkpath("setting"));
            GameProfilesPanel panel(dir.path(), notRun, noWindows);
            QVERIFY(panel.addGameRule("Alpha", "P03")["ok"].toBool());
            // Given as a bare "5", this rule still reads back as P05, so addGameRule takes a
            // profile number as well as its P-name.
            QVERIFY(panel.addGameRule("Beta", "5")["ok"].toBool());

            const QVariantMap answer = c.call(panel);
            // Together with the next check: a success carries an empty error and every refusal a
            // non-empty one.
            QVERIFY2(answer["ok"].toBool() == c.ok, c.name);
            QVERIFY2(answer["error"].toString().isEmpty() == c.ok, c.name);
            // Read back from the file by a panel of its own.
            const QVariantMap rules = GameProfilesPanel(dir.path(), notRun, noWindows).gameRules();
            QVERIFY2(rules["ok"].toBool(), c.name);
            QCOMPARE(rulesText(rules), c.after);
        }
    }

    // Each case hands the runner one canned result and checks the command line, ok, the "enabled"
    // entry and the error text that come out of it.
    void runsTheUserService()
    {
        const QString unit = "r5conf-game-profiles.service";
        // "no user bus" exits 1 like "is off" but without "disabled" in its output, and it must
        // come back as a failure rather than as enabled false; a result whose first field is false
        // must name systemctl in the error.
        const struct {
            const char *name;
            std::function<QVariantMap(GameProfilesPanel &)> call;
            GameProfilesPanel::CommandResult systemctl;
            QStringList arguments;
            bool ok;
            QVariant enabled; // invalid where the answer has none
            QString errorHas;
        } cases[] = {
            {"is on", [](GameProfilesPanel &p) { return p.gameProfilesEnabled(); }, {true, 0, "enabled\n"}, {"--user", "is-enabled", unit}, true, true, ""},
            {"is off", [](GameProfilesPanel &p) { return p.gameProfilesEnabled(); }, {true, 1, "disabled\n"}, {"--user", "is-enabled", unit}, true, false, ""},
            {"no user bus", [](GameProfilesPanel &p) { return p.gameProfilesEnabled(); }, {true, 1, "Failed to connect to bus"}, {"--user", "is-enabled", unit}, false, QVariant(), "Failed to connect to bus"},
            {"no systemctl", [](GameProfilesPanel &p) { return p.gameProfilesEnabled(); }, {false, -1, ""}, {"--user", "is-enabled", unit}, false, QVariant(), "systemctl"},
            {"turn on", [](GameProfilesPanel &p) { return p.setGameProfilesEnabled(true); }, {true, 0, ""}, {"--user", "enable", "--now", unit}, true, QVariant(), ""},
            {"turn off", [](GameProfilesPanel &p) { return p.setGameProfilesEnabled(false); }, {true, 0, ""}, {"--user", "disable", "--now", unit}, true, QVariant(), ""},
            {"turn on refused", [](GameProfilesPanel &p) { return p.setGameProfilesEnabled(true); }, {true, 1, "Unit not found."}, {"--user", "enable", "--now", unit}, false, QVariant(), "Unit not found."},
        };
        for (const auto &c : cases) {
            QStringList ran;
            const GameProfilesPanel::CommandResult result = c.systemctl;
            // The runner appends program and arguments to one flat list, so the comparison below
            // also fails if more than one command ran.
            GameProfilesPanel panel(QDir::tempPath(), [&](const QString &program, const QStringList &arguments) {
                ran << QStringList{program} + arguments;
                return result;
            }, noWindows);
            const QVariantMap answer = c.call(panel);
            QCOMPARE(ran, QStringList{"systemctl"} + c.arguments);
            QVERIFY2(answer["ok"].toBool() == c.ok, c.name);
            // value() yields an invalid QVariant when the key is absent, matching the cases that
            // expect no "enabled" entry.
            QCOMPARE(answer.value("enabled"), c.enabled);
            QVERIFY2(c.ok ? answer["error"].toString().isEmpty() : answer["error"].toString().contains(c.errorHas), c.name);
        }
    }

    void listsTheOpenWindows()
    {
        // WindowIdentity's fields map in order to class, instance, program and title, as the
        // expected map for the second window shows.
        GameProfilesPanel panel(QDir::tempPath(), notRun, [](QList<WindowIdentity> *windows, QString *) {
            *windows = {{"Steam", "steamwebhelper", "steamwebhelper", "Steam"}, {"GameOne", "gameone", "game.bin", "Game One"}};
            return true;
        });
        const QVariantList windows = panel.openWindows()["windows"].toList();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows[1].toMap(), (QVariantMap{{"class", "GameOne"}, {"instance", "gameone"}, {"program", "game.bin"}, {"title", "Game One"}}));

        // A failing lister makes openWindows answer not ok and pass the lister's error through
        // unchanged.
        const QVariantMap none = GameProfilesPanel(QDir::tempPath(), notRun, noWindows).openWindows();
        QVERIFY(!none["ok"].toBool());
        QCOMPARE(none["error"].toString(), QStringLiteral("no X server"));
    }
};

QTEST_GUILESS_MAIN(TestGameProfilesPanel)
#include "tst_game_profiles_panel.moc"
