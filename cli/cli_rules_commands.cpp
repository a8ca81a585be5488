// r5ctl rules: the game rules file (which profile follows the focused window).
#include "cli_commands_shared.h"
#include "cli_session.h"
#include "game_rules.h"

namespace r5ctl {

namespace {

// Prints the rules in order, numbered from 1, then the fallback, and records both in the JSON.
void listRules(Session &s, const GameRules &rules)
{
    QJsonArray list;
    for (int i = 0; i < rules.rules().size(); ++i) {
        const GameRule &rule = rules.rules()[i];
        list.append(QJsonObject{{"rule", i + 1}, {"match", rule.match}, {"profile", GameRules::profileName(rule.profile)}});
        // The rule number is right-aligned in two characters so that rules 1 to 99 line up.
        s.line(QStringLiteral("%1  %2 → %3").arg(i + 1, 2).arg(rule.match, GameRules::profileName(rule.profile)));
    }
    if (rules.rules().isEmpty())
        s.line(QStringLiteral("no rules"));
    // The text spells out kStay as staying with the mouse's profile, while the JSON always takes
    // profileName of the fallback.
    s.line(QStringLiteral("otherwise: %1").arg(rules.fallback() == GameRules::kStay ? QStringLiteral("stay with the profile the mouse holds")
                                                                                  : GameRules::profileName(rules.fallback())));
    s.json().insert(QStringLiteral("rules"), list);
    s.json().insert(QStringLiteral("default"), GameRules::profileName(rules.fallback()));
}

// Parses a profile word into *profile, and a negative result from parseProfile is a usage error.
// stayAllowed is passed to parseProfile and adds ", or stay" to the error text.
int profileWord(Session &s, const QString &text, bool stayAllowed, int *profile)
{
    *profile = GameRules::parseProfile(text, stayAllowed);
    if (*profile < 0)
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a profile: give P01 to P10 (or 1 to 10)%2")
                                     .arg(text, stayAllowed ? QStringLiteral(", or stay") : QString()));
    return ExitOk;
}

} // namespace

// Opens the session, then builds the rules from the data folder into *rules. A load error fails
// with ExitFile; warnings become notes without failing.
int openGameRules(Session &s, std::optional<GameRules> *rules)
{
    if (const int code = s.open())
        return code;
    rules->emplace(s.modulesDir());
    QString error;
    if (!(*rules)->load(&error))
        return s.fail(ExitFile, error);
    for (const QString &warning : (*rules)->warnings())
        s.note(warning);
    return ExitOk;
}

int cmdRules(Session &s)
{
    const QStringList &words = s.options().words;
    const QString action = words.value(1);
    // Word counts include "rules" and the action: add takes a match and a profile, remove a rule
    // number, and default a profile.
    static const QMap<QString, int> wordCounts{{"list", 2}, {"add", 4}, {"remove", 3}, {"default", 3}, {"stay", 2}};
    if (!wordCounts.contains(action))
        return s.fail(ExitUsage, QStringLiteral("rules takes list, add, remove, default or stay"));
    if (words.size() != wordCounts.value(action))
        return s.fail(ExitUsage, QStringLiteral("wrong number of arguments for rules %1").arg(action));

    // profile starts as kStay, which the stay action keeps and passes to setFallback below.
    int profile = GameRules::kStay, index = 0;
    // Profile words and rule numbers are checked before the rules file is loaded. remove takes a
    // 1-based number up to kMaxRules and hands index - 1 on.
    if (action == QLatin1String("add")) {
        if (const int code = profileWord(s, words[3], false, &profile))
            return code;
    } else if (action == QLatin1String("default")) {
        if (const int code = profileWord(s, words[2], true, &profile))
            return code;
    } else if (action == QLatin1String("remove") && !parseNumber(words[2], 1, GameRules::kMaxRules, &index)) {
        return s.fail(ExitUsage, QStringLiteral("'%1' is not a rule number").arg(words[2]));
    }

    std::optional<GameRules> loaded;
    if (const int code = openGameRules(s, &loaded))
        return code;
    GameRules &rules = *loaded;
    QString error;
    if (action == QLatin1String("list")) {
        listRules(s, rules);
        return ExitOk;
    }

    // Only add and remove can report no change; default and stay always count as changed and are
    // saved.
    bool changed = true;
    if (action == QLatin1String("add"))
        changed = rules.add(words[2], profile, &error);
    else if (action == QLatin1String("remove"))
        changed = rules.remove(index - 1, &error);
    else
        rules.setFallback(profile);
    if (!changed)
        return s.fail(ExitUsage, error);
    // The file is saved only after a change, then listed as it now stands.
    if (!rules.save(&error))
        return s.fail(ExitFile, error);
    listRules(s, rules);
    return ExitOk;
}

} // namespace r5ctl
