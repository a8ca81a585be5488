/*
 * Looks up display texts in language files found through Languages, falling back to English when
 * the chosen language lacks one. shownStep swaps the stored tag ending a macro step for the
 * looked-up text, and ownNames reads each language's name from its own file.
 */
#include "shown_texts.h"

#include "languages.h"
#include "storage_files.h"

#include <QSettings>

namespace {

// The step tags as the macro files keep them, and where their shown forms are.
struct StepTag {
    const char16_t *stored;
    const char *key;
};
constexpr StepTag kStepTags[] = {
    {u"[按下]", "shown/pressTag"},
    {u"[松开]", "shown/releaseTag"},
    {u"[延时]", "shown/delayTag"},
};

} // namespace

ShownTexts::ShownTexts(const QString &baseDir)
    : m_baseDir(baseDir)
{
}

QString ShownTexts::text(const QString &code, const QString &key) const
{
    const Languages languages(m_baseDir);
    // Files are read anew on each call; a language with no file, or an empty text for the key,
    // falls through to English.
    for (const QString &candidate : {code, QString::fromLatin1(kEnglish)}) {
        const QString path = languages.filePath(candidate);
        if (path.isEmpty())
            continue;
        const QString found = StorageFiles::textOf(QSettings(path, QSettings::IniFormat).value(key));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString ShownTexts::shownStep(const QString &code, const QString &storedStep) const
{
    for (const StepTag &tag : kStepTags) {
        const QString stored = QString::fromUtf16(tag.stored);
        if (!storedStep.endsWith(stored))
            continue;
        const QString shown = text(code, QString::fromLatin1(tag.key));
        if (shown.isEmpty())
            return storedStep;
        // A step "A [tag]" whose language gives "X" for that tag becomes "A X"; the first matching
        // tag decides.
        return storedStep.left(storedStep.size() - stored.size()) + shown;
    }
    return storedStep;
}

QVariantMap ShownTexts::ownNames() const
{
    const Languages languages(m_baseDir);
    QVariantMap names;
    for (const QVariant &code : languages.chkLanguages()) {
        const QSettings file(languages.filePath(code.toString()), QSettings::IniFormat);
        const QString name = StorageFiles::textOf(file.value(QStringLiteral("language/name")));
        names.insert(code.toString(), name.isEmpty() ? code.toString() : name);
    }
    return names;
}
