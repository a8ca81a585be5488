// Texts the window shows that are not in the scene's numbered string table:
// status lines, questions, the shown form of macro step tags, the language's
// own name. They live in the language files under [shown], [status] and
// [language]; a text missing from a language comes from English.
#pragma once

#include <QString>
#include <QVariantMap>

class ShownTexts
{
public:
    static constexpr const char *kEnglish = "031000";

    // `baseDir` holds the folder i18n/.
    explicit ShownTexts(const QString &baseDir = QStringLiteral("./modules"));

    // "section/key" in `code`'s file, else in English; empty when neither has it.
    QString text(const QString &code, const QString &key) const;

    // A macro step as stored ("A      [按下]") as `code` shows it: the stored
    // tag at its end replaced by the language's own; other texts unchanged.
    QString shownStep(const QString &code, const QString &storedStep) const;

    // Code → the language's name in that language ("English", "简体中文", …)
    // for every language file; a file without one keeps the file's code.
    QVariantMap ownNames() const;

private:
    QString m_baseDir;
};
