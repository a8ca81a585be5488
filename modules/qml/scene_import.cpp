// Pulls the static scene module (qrc:/modules/qml/) into the program that
// links this object file; without it the engine reports the module's plugin
// as missing when it reads the module's qmldir.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(modules_qmlPlugin)
