// A program folder of a test's own: a copy of the settings with the generated
// pictures and sounds beside it, made current as the program does.
#pragma once

#include "shipped_data.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

struct ProgramFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    ProgramFolder()
    {
        copyShippedDataWithMedia(R5_MODULES_DIR, dir.filePath("modules"));
        QDir::setCurrent(dir.path());
    }
    ~ProgramFolder() { QDir::setCurrent(previous); }
    void setConfig(const QString &key, const QVariant &value)
    {
        QSettings config(dir.filePath("modules/setting/apConfig.bin"), QSettings::IniFormat);
        config.setValue(key, value);
    }
};
