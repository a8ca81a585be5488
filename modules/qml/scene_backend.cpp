/*
 * Keeps the backend the program hands over in a file-level guarded pointer; create gives it to the
 * engine in C++ ownership, or an empty backend without one, and replaceParts emits partsChanged so
 * the scene reads all four parts again.
 */
#include "scene_backend.h"

#include <QJSEngine>

namespace {
// A QPointer, so a handed-over backend that is destroyed reads as null and create falls back to an
// empty one.
QPointer<SceneBackend> handedOver;
}

SceneBackend::SceneBackend(SceneView *view, SceneWindow *ctl, SceneTexts *texts, SceneStatus *status, QObject *parent)
    : QObject(parent), m_view(view), m_ctl(ctl), m_texts(texts), m_status(status)
{
}

void SceneBackend::replaceParts(SceneView *view, SceneWindow *ctl, SceneTexts *texts, SceneStatus *status)
{
    m_view = view;
    m_ctl = ctl;
    m_texts = texts;
    m_status = status;
    emit partsChanged();
}

void SceneBackend::handOver(SceneBackend *backend) { handedOver = backend; }

SceneBackend *SceneBackend::create(QQmlEngine *, QJSEngine *)
{
    if (!handedOver)
        return new SceneBackend(nullptr, nullptr, nullptr, nullptr);
    // The engine would otherwise delete it with the scene.
    QJSEngine::setObjectOwnership(handedOver, QJSEngine::CppOwnership);
    return handedOver;
}
