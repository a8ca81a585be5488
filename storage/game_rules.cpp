/*
 * Holds the ordered window rules and the fallback profile in memory and moves them to and from a
 * settings file. load rebuilds the list from the file, passes each entry through checkMatch,
 * parseProfile and the duplicate test of indexOf, and records a warning for each entry it drops.
 * add, remove and move edit only the copy in memory, and save rewrites the whole file from it.
 * profileFor walks the rules in order and returns the first match's profile.
 */
#include "game_rules.h"

#include "storage_files.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Key names shared by load and save; both must use the same ones or saved files stop reading back.
const QString kRulesArray = QStringLiteral("rules");
const QString kMatchKey = QStringLiteral("match");
const QString kProfileKey = QStringLiteral("profile");
const QString kFallbackKey = QStringLiteral("default/profile");
} // namespace

GameRules::GameRules(const QString &modulesDir) : m_path(modulesDir + QStringLiteral("/setting/gameProfiles.bin")) {}

int GameRules::parseProfile(const QString &text, bool stayAllowed)
{
    const QString t = text.trimmed();
    if (stayAllowed && t.compare(QLatin1String("stay"), Qt::CaseInsensitive) == 0)
        return kStay;
    const QString digits = t.startsWith(QLatin1Char('P'), Qt::CaseInsensitive) ? t.mid(1) : t;
    bool ok = false;
    const int profile = digits.toInt(&ok);
    // Example: " p03 " trims to "p03", loses the P and gives 3; "+3" is rejected although toInt
    // accepts it, and "P0" or "P11" fall outside 1..kProfiles and give -1.
    return ok && !digits.startsWith(QLatin1Char('+')) && profile >= 1 && profile <= kProfiles ? profile : -1;
}

QString GameRules::profileName(int profile)
{
    // Two digits with a leading zero, so 3 gives "P03" and 10 gives "P10"; parseProfile reads both
    // forms back.
    return profile == kStay ? QStringLiteral("stay") : QStringLiteral("P%1").arg(profile, 2, 10, QLatin1Char('0'));
}

QString GameRules::checkMatch(const QString &match)
{
    if (match.trimmed().isEmpty())
        return QStringLiteral("a rule needs a window class or program name");
    if (match.size() > kMaxMatchLength)
        return QStringLiteral("a window class or program name has at most %1 characters").arg(kMaxMatchLength);
    for (const QChar c : match) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a window class or program name holds no control characters");
    }
    return QString();
}

int GameRules::indexOf(const QString &match) const
{
    for (int i = 0; i < m_rules.size(); ++i) {
        // Case is ignored, so "Steam" and "steam" count as the same window and cannot both have a
        // rule.
        if (m_rules[i].match.compare(match, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool GameRules::load(QString *error)
{
    // State is reset before anything is read, so a missing or unreadable file leaves no rules,
    // "stay" as fallback and no old warnings.
    m_rules.clear();
    m_fallback = kStay;
    m_warnings.clear();
    if (!QFileInfo::exists(m_path))
        return true;
    const auto settings = StorageFiles::open(m_path);
    if (settings->status() != QSettings::NoError) {
        *error = QStringLiteral("%1 cannot be read").arg(m_path);
        return false;
    }
    const QString fallbackText = StorageFiles::textOf(settings->value(kFallbackKey, QStringLiteral("stay")));
    m_fallback = parseProfile(fallbackText, true);
    if (m_fallback < 0) {
        m_warnings << QStringLiteral("the default profile '%1' is unknown; staying with the profile the mouse holds").arg(fallbackText);
        m_fallback = kStay;
    }
    // Entries past kMaxRules are ignored without a warning.
    const int count = qMin(settings->beginReadArray(kRulesArray), int(kMaxRules));
    for (int i = 0; i < count; ++i) {
        settings->setArrayIndex(i);
        const QString match = StorageFiles::textOf(settings->value(kMatchKey));
        const QString profileText = StorageFiles::textOf(settings->value(kProfileKey));
        const int profile = parseProfile(profileText, false);
        QString why = checkMatch(match);
        // Only the first reason found is reported. The duplicate test looks at the rules accepted
        // so far, so when two entries name the same window the earlier one is kept.
        if (why.isEmpty() && profile < 0)
            why = QStringLiteral("unknown profile '%1'").arg(profileText);
        if (why.isEmpty() && indexOf(match) >= 0)
            why = QStringLiteral("rule %1 already chooses for '%2'").arg(indexOf(match) + 1).arg(match);
        if (!why.isEmpty()) {
            // Warnings number entries from 1 in file order, counting dropped ones too.
            m_warnings << QStringLiteral("rule %1 left out: %2").arg(i + 1).arg(why);
            continue;
        }
        m_rules.append({match, profile});
    }
    settings->endArray();
    return true;
}

bool GameRules::save(QString *error) const
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        *error = QStringLiteral("cannot make the folder of %1").arg(m_path);
        return false;
    }
    const auto settings = StorageFiles::open(m_path);
    // Clearing first removes keys and array entries of a longer earlier list, which would
    // otherwise stay in the file.
    settings->clear();
    settings->setValue(kFallbackKey, profileName(m_fallback));
    settings->beginWriteArray(kRulesArray, int(m_rules.size()));
    for (int i = 0; i < m_rules.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(kMatchKey, m_rules[i].match);
        settings->setValue(kProfileKey, profileName(m_rules[i].profile));
    }
    settings->endArray();
    if (!StorageFiles::flush(*settings)) {
        *error = QStringLiteral("%1 cannot be written").arg(m_path);
        return false;
    }
    return true;
}

bool GameRules::add(const QString &match, int profile, QString *error)
{
    const QString why = checkMatch(match);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    // kStay is refused here: a rule always names a real profile, and only the fallback can be
    // "stay".
    if (profile < 1 || profile > kProfiles) {
        *error = QStringLiteral("a rule chooses a profile P01 to P10");
        return false;
    }
    if (m_rules.size() >= kMaxRules) {
        *error = QStringLiteral("there are %1 rules already").arg(kMaxRules);
        return false;
    }
    const int existing = indexOf(match);
    if (existing >= 0) {
        *error = QStringLiteral("rule %1 already chooses %2 for '%3'")
                     .arg(existing + 1)
                     .arg(profileName(m_rules[existing].profile), m_rules[existing].match);
        return false;
    }
    m_rules.append({match, profile});
    return true;
}

bool GameRules::remove(int index, QString *error)
{
    if (index < 0 || index >= m_rules.size()) {
        *error = QStringLiteral("there is no rule %1 (there are %2)").arg(index + 1).arg(m_rules.size());
        return false;
    }
    m_rules.removeAt(index);
    return true;
}

bool GameRules::move(int from, int to, QString *error)
{
    if (from < 0 || from >= m_rules.size() || to < 0 || to >= m_rules.size()) {
        *error = QStringLiteral("rules are numbered 1 to %1").arg(m_rules.size());
        return false;
    }
    // QList::move takes the rule out and puts it at `to`; with [A, B, C], move(0, 2) gives [B, C,
    // A].
    m_rules.move(from, to);
    return true;
}

int GameRules::profileFor(const WindowIdentity &window) const
{
    for (const GameRule &rule : m_rules) {
        // The title is never compared. Empty fields are skipped, and the order of fields does not
        // matter since any hit returns the same rule's profile.
        for (const QString *name : {&window.windowClass, &window.instance, &window.program}) {
            if (!name->isEmpty() && rule.match.compare(*name, Qt::CaseInsensitive) == 0)
                return rule.profile;
        }
    }
    return m_fallback;
}
