// Message boxes in the colours of the skin the user chose, so that a question
// on the dark window does not flash up in the desktop's light grey. The texts
// and answers are those of a plain QMessageBox.
#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

namespace SkinnedBoxes {

inline constexpr const char *kConfigPath = "./modules/setting/apConfig.bin";

// The skin number ("common/1" of the application configuration); 1 when the
// file or the value is missing or names no known skin.
int configuredSkin(const QString &configPath = QString::fromLatin1(kConfigPath));
// The style sheet of a message box in `skin` (unknown numbers get skin 1's).
QString styleSheet(int skin);
// Applies the configured skin's style to `box`.
void style(QMessageBox &box);

// A warning with one OK button, none of them the default.
void warning(const QString &title, const QString &text);
// The question confirm() asks, unstyled and not yet shown: a warning with OK
// and Cancel, Cancel the default so that Enter never changes anything.
std::unique_ptr<QMessageBox> confirmation(const QString &title, const QString &text);
// Asks the confirmation in the configured skin; true for OK.
bool confirm(const QString &title, const QString &text);

} // namespace SkinnedBoxes
