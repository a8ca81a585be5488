/*
 * Loads the scene's two Liberation Sans faces from the first data folder holding each, registers
 * them with Qt's font database and maps the scene's family name onto the loaded family. It stops
 * at the first face that is missing or does not register under that family, and then no
 * substitution is made.
 */
#include "scene_font.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLoggingCategory>

namespace SceneFont {

namespace {
// Off unless asked for (QT_LOGGING_RULES="r5conf.font.info=true").
Q_LOGGING_CATEGORY(lcSceneFont, "r5conf.font", QtWarningMsg)

// The faces the scene uses: plain and bold.
const char *const kFiles[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"};
const char kFolder[] = "/fonts/truetype/liberation2/";
} // namespace

bool install(const QStringList &dataDirs, QString *error)
{
    for (const char *name : kFiles) {
        QString found;
        for (const QString &dir : dataDirs) {
            // An entry such as /usr/share gives
            // /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf for the plain face.
            const QString path = dir + kFolder + name;
            if (QFileInfo::exists(path)) {
                found = path;
                break;
            }
        }
        if (found.isEmpty()) {
            *error = QString("the scene's font %1 (package %2) is missing: no %3 under %4")
                         .arg(kFamily, kPackage, kFolder + QString(name), dataDirs.join(", "));
            return false;
        }
        const int id = QFontDatabase::addApplicationFont(found);
        // A file that loads but names another family counts as unusable too.
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kFamily)) {
            *error = QString("%1 holds no usable %2 font").arg(found, kFamily);
            return false;
        }
    }
    QFont::insertSubstitution(kSceneFamily, kFamily);
    qCInfo(lcSceneFont, "\"%s\" draws with %s", kSceneFamily, qPrintable(QFontInfo(QFont(kSceneFamily)).family()));
    return true;
}

} // namespace SceneFont
