// The language files' texts beyond the scene's string table, in the language
// the scene shows. Published to the scene as "ui_Texts"; the scene sets
// `language` whenever it switches language.
#pragma once

#include "shown_texts.h"

#include <QObject>

class WindowTexts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
public:
    explicit WindowTexts(const QString &modulesDir = QStringLiteral("./modules"), QObject *parent = nullptr);

    QString language() const { return m_language; }
    void setLanguage(const QString &code);

    // "section/key" of the language files, e.g. "shown/keyPrompt".
    Q_INVOKABLE QString text(const QString &key) const { return m_texts.text(m_language, key); }
    // A stored macro step ("A      [按下]") as the current language shows it.
    Q_INVOKABLE QString shownStep(const QString &storedStep) const { return m_texts.shownStep(m_language, storedStep); }
    // Code → each language's name in its own language, for the language menu.
    Q_INVOKABLE QVariantMap languageNames() const { return m_texts.ownNames(); }

signals:
    void languageChanged();

private:
    ShownTexts m_texts;
    QString m_language = QString::fromLatin1(ShownTexts::kEnglish);
};
