/*
 * Keeps the language the scene chose and emits languageChanged only when the code really changes.
 */
#include "window_texts.h"

WindowTexts::WindowTexts(const QString &modulesDir, QObject *parent)
    : SceneTexts(parent), m_texts(modulesDir)
{
}

void WindowTexts::setLanguage(const QString &code)
{
    if (code == m_language)
        return;
    m_language = code;
    emit languageChanged();
}
