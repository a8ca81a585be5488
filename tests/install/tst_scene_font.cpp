// The scene's "Arial" draws with the font the package depends on, whatever
// else the machine has: here fontconfig is limited to DejaVu (and no alias
// rules), where "Arial" would otherwise draw with DejaVu Sans.
#include "scene_font.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstSceneFont : public QObject {
    Q_OBJECT

private slots:
    // QFontInfo reports the family fontconfig actually matched, so this checks the substitute
    // before any install runs.
    void initTestCase()
    {
        QVERIFY2(QFontInfo(QFont(SceneFont::kSceneFamily)).family() != SceneFont::kFamily,
                 "the limited fontconfig already offers the font; the checks would prove nothing");
    }

    void missingFontIsReported()
    {
        // An empty folder holds no font files, so install must fail, and its error must name both
        // the package and the folder searched.
        QTemporaryDir empty;
        QString error;
        QVERIFY(!SceneFont::install({empty.path()}, &error));
        QVERIFY2(error.contains(SceneFont::kPackage) && error.contains(empty.path()), qPrintable(error));
    }

    void sceneArialDrawsWithTheShippedFont_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::newRow("plain") << false;
        QTest::newRow("bold") << true;
    }

    void sceneArialDrawsWithTheShippedFont()
    {
        QFETCH(bool, bold);
        // Installs from the standard generic data folders, which must succeed before the scene is
        // built.
        QString error;
        QVERIFY2(SceneFont::install(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation), &error),
                 qPrintable(error));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The scene is built from an inline string with an empty URL; the bold row appends true,
        // so the plain and the bold face are each checked.
        component.setData(QByteArray("import QtQuick\nText { text: \"P01 SENSOR\"; font.family: \"Arial\"; "
                                     "font.pixelSize: 12; font.bold: ")
                              + (bold ? "true" : "false") + " }",
                          QUrl());
        std::unique_ptr<QObject> text(component.create());
        QVERIFY2(text, qPrintable(component.errorString()));
        // The Text's fontInfo gives the font used after matching, not the requested "Arial", so
        // its family proves the substitution.
        const QVariantMap info = text->property("fontInfo").toMap();
        QCOMPARE(info.value("family").toString(), QString(SceneFont::kFamily));
        QCOMPARE(info.value("bold").toBool(), bold);
    }
};

// A hand-written main, because FONTCONFIG_FILE must be set before QGuiApplication loads fonts.
int main(int argc, char *argv[])
{
    QTemporaryDir fontconfig;
    QFile config(fontconfig.filePath("fonts.conf"));
    if (!fontconfig.isValid() || !config.open(QIODevice::WriteOnly))
        return 1;
    // Only the DejaVu folder and a private cache inside the temporary folder, with no alias rules.
    config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                 "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>"
                 + fontconfig.filePath("cache").toUtf8() + "</cachedir>\n</fontconfig>\n");
    config.close();
    // Must precede the application's construction on the next line.
    qputenv("FONTCONFIG_FILE", config.fileName().toUtf8());
    QGuiApplication app(argc, argv);
    TstSceneFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scene_font.moc"
