// The application configuration: the user's program preferences as a
// numbered list the scene defines, plus values the installation supplies
// (window title, device names, secrecy codes, colour stages).
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class AppConfig
{
public:
    // `baseDir` holds setting/apConfig.bin (live) and setting/apConfigD.bin
    // (factory copy).
    explicit AppConfig(const QString &baseDir = QStringLiteral("./modules"));
    ~AppConfig();
    AppConfig(const AppConfig &) = delete;
    AppConfig &operator=(const AppConfig &) = delete;

    QString livePath() const { return m_livePath; }
    QString factoryPath() const { return m_factoryPath; }

    // Stores "common/total" and "common/0"…; positions a longer earlier
    // list left behind stay in the file. False when the file could not be
    // written.
    bool save(const QVariantList &values);
    // The stored positions, scalars as text; empty when nothing is stored.
    QVariantList load() const;
    // [colour stages of the mouse's lighting], 8 when not configured.
    QVariantList loadDevice() const;
    // Replaces the live file by the factory file. When the copy fails the
    // live file and its values stay as they were and false is returned.
    bool reset();

    QString windowTitle() const;
    // Display name of each device-table row, element i for row i.
    QStringList productNames() const;
    // The six-character secrecy code of device-table row `row` (0 or 1).
    QString secrecyCode(int row) const;
    // The codes of both rows, element i for row i.
    QStringList secrecyCodes() const;

    QSettings *settings() const { return m_settings.get(); }

private:
    QString m_livePath;
    QString m_factoryPath;
    std::unique_ptr<QSettings> m_settings;
};
