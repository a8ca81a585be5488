// The start-up benchmark's yardstick: a Qt Quick window of the program's size
// showing one rectangle, with the same opt-in phase log as the program.
#include "startup_trace.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    StartupTrace::mark("application");
    QQuickWindow window;
    window.resize(1000, 600);
    StartupTrace::mark("window");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"#20242a\" }", QUrl());
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem *>(component.create()));
    if (!scene)
        return 1;
    scene->setParentItem(window.contentItem());
    StartupTrace::mark("scene loaded");
    StartupTrace::watchFrames(&window);
    window.show();
    StartupTrace::mark("shown");
    return app.exec();
}
