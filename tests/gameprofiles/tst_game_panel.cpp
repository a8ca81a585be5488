// The game profiles page of the settings panel against the real view (the
// page bench of the scene's pages), with the desktop around it made up by the
// test: a private Xvfb whose windows the test opens, and a systemctl of its
// own first on PATH that records how it was called and answers as told. The
// view runs that systemctl through its own runner, as on a desktop.
#include "page_bench.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macro would rename the meta-object's QMetaType::Bool.
#undef Bool

namespace {

// Answers is-enabled with "disabled" and anything else with success, unless
// the file "<verb>.answer" beside it holds an exit code and the output.
const char kFakeSystemctl[] = R"sh(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$*" >> "$here/calls"
answer="$here/$2.answer"
if [ -f "$answer" ]; then
  tail -n +2 "$answer"
  exit "$(head -n 1 "$answer")"
fi
if [ "$2" = is-enabled ]; then
  echo disabled
  exit 1
fi
exit 0
)sh";

} // namespace

// The desktop around the window: its X server and its service manager.
class Desktop : public QObject {
    Q_OBJECT
public:
    Desktop()
    {
        const QString systemctl = m_bin.filePath("systemctl");
        QFile script(systemctl);
        if (script.open(QIODevice::WriteOnly)) {
            script.write(kFakeSystemctl);
            script.close();
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + qgetenv("PATH"));

        m_xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        if (m_xvfb.waitForStarted(10000) && m_xvfb.waitForReadyRead(20000)) {
            const QByteArray name = ":" + m_xvfb.readLine().trimmed();
            // The view reads the open windows through DISPLAY; the scene
            // itself stays on the offscreen platform.
            qputenv("DISPLAY", name);
            m_display = XOpenDisplay(name.constData());
        }
    }

    ~Desktop() override
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }

    Q_INVOKABLE bool hasX() const { return m_display != nullptr; }

    // A mapped top-level window with this class and title.
    Q_INVOKABLE bool openWindow(const QString &instance, const QString &windowClass, const QString &title)
    {
        if (!m_display)
            return false;
        const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        QByteArray instanceBytes = instance.toUtf8(), classBytes = windowClass.toUtf8();
        XClassHint hint{instanceBytes.data(), classBytes.data()};
        XSetClassHint(m_display, window, &hint);
        const QByteArray titleBytes = title.toUtf8();
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), XInternAtom(m_display, "UTF8_STRING", False),
                        8, PropModeReplace, reinterpret_cast<const unsigned char *>(titleBytes.constData()), int(titleBytes.size()));
        XMapWindow(m_display, window);
        XSync(m_display, False);
        m_windows << window;
        return true;
    }

    Q_INVOKABLE void closeWindows()
    {
        for (const Window window : std::as_const(m_windows))
            XDestroyWindow(m_display, window);
        if (m_display)
            XSync(m_display, False);
        m_windows.clear();
    }

    // Every systemctl call since the last reset, its arguments joined by spaces.
    Q_INVOKABLE QStringList serviceCalls() const
    {
        QFile calls(m_bin.filePath("calls"));
        if (!calls.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // systemctl --user VERB … exits with `exitCode` after printing `output`.
    Q_INVOKABLE void setServiceAnswer(const QString &verb, int exitCode, const QString &output)
    {
        QFile answer(m_bin.filePath(verb + ".answer"));
        if (answer.open(QIODevice::WriteOnly))
            answer.write(QByteArray::number(exitCode) + '\n' + output.toUtf8() + '\n');
    }

    Q_INVOKABLE void resetService()
    {
        for (const QString &file : QDir(m_bin.path()).entryList({"calls", "*.answer"}, QDir::Files))
            QFile::remove(m_bin.filePath(file));
    }

private:
    QTemporaryDir m_bin;
    QProcess m_xvfb;
    Display *m_display = nullptr;
    QList<Window> m_windows;
};

// The page bench with the desktop published beside it as "desktop".
class GamePanelBench : public PageBench {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        PageBench::qmlEngineAvailable(engine);
        engine->rootContext()->setContextProperty("desktop", &m_desktop);
    }

private:
    Desktop m_desktop;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    GamePanelBench bench;
    return quick_test_main_with_setup(argc, argv, "game_panel", QUICK_TEST_SOURCE_DIR, &bench);
}

#include "tst_game_panel.moc"
