// The language files' texts beyond the scene's string table, in the language
// the scene shows. Handed to the scene as Backend.texts; the scene sets
// `language` whenever it switches language.
#pragma once

#include "scene_backend.h"
#include "shown_texts.h"

class WindowTexts : public SceneTexts {
    Q_OBJECT
public:
    explicit WindowTexts(const QString &modulesDir = QStringLiteral("./modules"), QObject *parent = nullptr);

    QString language() const override { return m_language; }
    void setLanguage(const QString &code) override;

    QString text(const QString &key) const override { return m_texts.text(m_language, key); }
    QString shownStep(const QString &storedStep) const override { return m_texts.shownStep(m_language, storedStep); }
    QVariantMap languageNames() const override { return m_texts.ownNames(); }

private:
    ShownTexts m_texts;
    QString m_language = QString::fromLatin1(ShownTexts::kEnglish);
};
