// The game rules: which profile the mouse takes when a window has the
// focus. An ordered list of rules "window → profile P01-P10" (the first
// that matches wins) and the profile to return to when none matches, or
// "stay" with the one the mouse holds. Kept in setting/gameProfiles.bin.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a rule can be matched against.
struct WindowIdentity {
    QString windowClass; // WM_CLASS class part ("Steam")
    QString instance;    // WM_CLASS instance part ("steamwebhelper")
    QString program;     // the name of the process behind _NET_WM_PID
    QString title;
};

struct GameRule {
    QString match;   // a window class, instance or program name; compared ignoring case
    int profile = 1; // 1..10
};

class GameRules {
public:
    static constexpr int kStay = 0;
    static constexpr int kProfiles = 10;
    // WM_CLASS has no limit; a longer text is no window's class anyone typed.
    static constexpr int kMaxMatchLength = 256;
    static constexpr int kMaxRules = 1000;

    // `modulesDir` holds setting/.
    explicit GameRules(const QString &modulesDir);
    QString filePath() const { return m_path; }

    // Reads the file; a missing one holds no rules and "stay". Entries that
    // cannot be used (empty, too long, unknown profile, a second rule for
    // the same window) are left out, each with a warning.
    bool load(QString *error);
    QStringList warnings() const { return m_warnings; }
    bool save(QString *error) const;

    const QList<GameRule> &rules() const { return m_rules; }
    int fallback() const { return m_fallback; }
    void setFallback(int profile) { m_fallback = profile; }

    // Positions count from 0. Each gives false and says why.
    bool add(const QString &match, int profile, QString *error); // at the end
    bool remove(int index, QString *error);
    bool move(int from, int to, QString *error);

    // The profile for a window: the first matching rule's, else fallback().
    int profileFor(const WindowIdentity &window) const;
    // The rule that matches `match` already, -1 when none does.
    int indexOf(const QString &match) const;

    // "P03" / "3" → 3; "stay" → kStay when `stayAllowed`; -1 otherwise.
    static int parseProfile(const QString &text, bool stayAllowed);
    static QString profileName(int profile); // "P03", "stay"
    // Empty when `match` can be a rule's window, else why not.
    static QString checkMatch(const QString &match);

private:
    QString m_path;
    QList<GameRule> m_rules;
    int m_fallback = kStay;
    QStringList m_warnings;
};
