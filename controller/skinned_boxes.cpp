/*
 * Styles QMessageBox dialogs in the colours of the configured skin. configuredSkin reads the skin
 * number from an INI file, styleSheet turns a number into a style sheet from a fixed palette
 * table, and style joins the two. warning and confirm build, style and run modal boxes, while
 * confirmation returns an unstyled box.
 */
#include "skinned_boxes.h"

#include <QPushButton>
#include <QSettings>

#include <iterator>

namespace SkinnedBoxes {

namespace {

// One skin's four colours as CSS colour texts, filling styleSheet's placeholders.
struct Palette {
    const char *window; // the box
    const char *text;
    const char *accent; // button frames and the focused button
    const char *button;
};

// Taken from the skins' own pictures: skin 1 is dark teal with cyan text,
// skin 2 brushed charcoal with amber.
constexpr Palette kSkins[] = {
    {"#0d2630", "#d8f6ff", "#00c8dc", "#123846"},
    {"#1c1c1e", "#f0ece4", "#ffb400", "#2c2c2e"},
};
// Skin numbers start at 1, so the valid ones run from 1 to kSkinCount.
constexpr int kSkinCount = int(std::size(kSkins));

} // namespace

int configuredSkin(const QString &configPath)
{
    const QSettings config(configPath, QSettings::IniFormat);
    bool ok = false;
    const int skin = config.value(QStringLiteral("common/1")).toInt(&ok);
    // A missing key, non-numeric text or a number outside 1..kSkinCount all give skin 1; with two
    // skins, a stored 3 gives 1.
    return ok && skin >= 1 && skin <= kSkinCount ? skin : 1;
}

QString styleSheet(int skin)
{
    // An out-of-range skin uses the first palette, the same fallback configuredSkin uses.
    const Palette &p = kSkins[skin >= 1 && skin <= kSkinCount ? skin - 1 : 0];
    // %1 window, %2 text, %3 accent, %4 button. Hovered and pressed buttons swap to an accent
    // background with window-coloured text.
    return QStringLiteral("QMessageBox { background-color: %1; }"
                          "QMessageBox QLabel { color: %2; }"
                          "QMessageBox QPushButton { color: %2; background-color: %4; border: 1px solid %3;"
                          " border-radius: 3px; padding: 4px 18px; min-width: 64px; }"
                          "QMessageBox QPushButton:default { color: %3; font-weight: bold; }"
                          "QMessageBox QPushButton:focus { border: 2px solid %3; }"
                          "QMessageBox QPushButton:hover { background-color: %3; color: %1; }"
                          "QMessageBox QPushButton:pressed { background-color: %3; color: %1; }")
        .arg(QLatin1String(p.window), QLatin1String(p.text), QLatin1String(p.accent), QLatin1String(p.button));
}

void style(QMessageBox &box) { box.setStyleSheet(styleSheet(configuredSkin())); }

void warning(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    // A null button leaves the box with no default button.
    box.setDefaultButton(static_cast<QPushButton *>(nullptr));
    style(box);
    box.exec();
}

std::unique_ptr<QMessageBox> confirmation(const QString &title, const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text,
                                             QMessageBox::Ok | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    return box;
}

bool confirm(const QString &title, const QString &text)
{
    const std::unique_ptr<QMessageBox> box = confirmation(title, text);
    // Styled here because confirmation returns the box unstyled.
    style(*box);
    return box->exec() == QMessageBox::Ok;
}

} // namespace SkinnedBoxes
