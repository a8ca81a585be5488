// Language files "i18n/lang_<code>.ini" (UTF-8): the scene's string table,
// the font, the six message texts and the mouse's button labels. A code is
// six digits, language and country as numbered by Qt 4.8's QLocale (which
// differ from Qt 6's numbers), e.g. "031000" English, "025044" Chinese
// (China).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class Languages
{
public:
    static constexpr int messageCount = 6;
    static constexpr int layoutCount = 16;

    // `baseDir` holds the folder i18n/.
    explicit Languages(const QString &baseDir = QStringLiteral("./modules"));

    // The file of `code`; empty when `code` is not six digits.
    QString filePath(const QString &code) const;

    // Display name → code of every language file, ordered by display name.
    QVariantMap chkLanguages() const;
    // "ENGLISH", "CHINESE (Simp)", "CHINESE (Trad)", "GERMAN (AUSTRIA)", …
    static QString displayName(const QString &code);
    // Qt 4.8 English names of a language or country number ("Unknown" when
    // the number has none).
    static QString qt4LanguageName(int language);
    static QString qt4CountryName(int country);

    // Element 0 the font family, then "strings/1"…"strings/<font/total>".
    // `messages` (when given) receives "msg/0"…"msg/5". Writes the debug
    // line "cs:" with the strings' check value. A missing file gives one
    // empty text and six empty messages.
    QStringList globalStrings(const QString &code, QStringList *messages = nullptr) const;
    // The 16 labels "R5_7F2E04B/0"…"15", missing ones empty.
    QStringList productLayoutStrings(const QString &code) const;

    // Check value of the scene strings (strings 1…N, without the font).
    static QString checkValue(const QStringList &strings);

private:
    QString m_folder;
};
