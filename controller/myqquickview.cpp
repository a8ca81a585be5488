#include "myqquickview.h"

#include "pointer_settings.h"
#include "skinned_boxes.h"

#include <QDebug>
#include <QFileDialog>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlProperty>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTimer>
#include <QtMath>

namespace {
QString startFolder(UserPrompts::Location location)
{
    return QStandardPaths::writableLocation(location == UserPrompts::Location::Pictures ? QStandardPaths::PicturesLocation
                                                                                        : QStandardPaths::DesktopLocation);
}
} // namespace

myQQuickView::myQQuickView(Hid_Thread *link, SoundCuePlayer *sounds, QWidget *parent, std::unique_ptr<PointerSettings> pointer)
    : QQuickWidget(parent),
      m_controller(std::make_unique<Controller>(link, this, pointer ? std::move(pointer) : createPointerSettings())),
      m_calls(std::make_unique<ViewCalls>(*m_controller, *this, sounds))
{
    // The start chime is asked for as the window shows; it plays once the
    // first frame is out, so that the sound server is not reached first.
    if (sounds) {
        sounds->setHeld(true);
        connect(this, &myQQuickView::firstFrameShown, this, [sounds] { sounds->setHeld(false); });
    }
    setResizeMode(QQuickWidget::SizeViewToRootObject);
    // A translucent window needs a transparent clear colour, else alpha reads 255.
    setClearColor(Qt::transparent);
    setAttribute(Qt::WA_AlwaysStackOnTop);
}

myQQuickView::~myQQuickView() = default;

QStringList myQQuickView::loadScene(const QUrl &url)
{
    // The scene's module (its tables, "import modules.qml") sits at qrc:/modules/qml.
    engine()->addImportPath(QStringLiteral("qrc:/"));
    setSource(url);
    QStringList errors;
    for (const QQmlError &error : this->errors())
        errors << error.toString();
    for (const QString &error : errors)
        qWarning().noquote() << error;
    if (QQuickItem *scene = rootObject())
        QQmlProperty(scene, QStringLiteral("isOpened")).connectNotifySignal(this, SLOT(sceneOpenedChanged()));
    return errors;
}

void myQQuickView::sceneOpenedChanged()
{
    if (m_openingEnded || !rootObject() || !rootObject()->property("isOpened").toBool())
        return;
    m_openingEnded = true;
    emit openingEnded();
}

qreal myQQuickView::fitScale(const QSizeF &scene, const QSize &available)
{
    if (scene.isEmpty() || available.isEmpty())
        return 1.0;
    return qMin<qreal>(1.0, qMin(available.width() / scene.width(), available.height() / scene.height()));
}

void myQQuickView::fitInto(const QSize &available)
{
    QQuickItem *scene = rootObject();
    if (!scene)
        return;
    const QSizeF size(scene->width(), scene->height());
    m_sceneScale = fitScale(size, available);
    // The window's content item, not the scene's root: the scene keeps its
    // own 1000 x 600 layout and input reaches it through the same transform.
    QQuickItem *content = quickWindow()->contentItem();
    content->setTransformOrigin(QQuickItem::TopLeft);
    content->setScale(m_sceneScale);
    resize(qFloor(size.width() * m_sceneScale), qFloor(size.height() * m_sceneScale));
}

void myQQuickView::paintEvent(QPaintEvent *event)
{
    QQuickWidget::paintEvent(event);
    if (m_firstFrameShown)
        return;
    m_firstFrameShown = true;
    // The paint reaches the screen once this event has been handled.
    QTimer::singleShot(0, this, &myQQuickView::firstFrameShown);
}

void myQQuickView::initUI()
{
    if (rootObject())
        QMetaObject::invokeMethod(rootObject(), "initUI", Qt::QueuedConnection);
}

void myQQuickView::runUI()
{
    if (rootObject())
        QMetaObject::invokeMethod(rootObject(), "run", Qt::QueuedConnection);
}

QString myQQuickView::openFileName(const QString &caption, Location start, const QString &filter)
{
    return QFileDialog::getOpenFileName(this, caption, startFolder(start), filter);
}

QString myQQuickView::saveFileName(const QString &caption, Location start, const QString &filter)
{
    return QFileDialog::getSaveFileName(this, caption, startFolder(start), filter);
}

void myQQuickView::warning(const QString &title, const QString &text) { SkinnedBoxes::warning(title, text); }

bool myQQuickView::confirm(const QString &title, const QString &text) { return SkinnedBoxes::confirm(title, text); }
