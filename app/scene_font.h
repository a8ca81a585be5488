// The scene writes its Latin texts in "Arial". Left to fontconfig, that name
// draws with whichever sans font happens to be installed, and the window's
// look changes with unrelated packages. The program therefore loads Liberation
// Sans (same metrics as Arial; Debian package fonts-liberation2, a dependency
// of the package) from the system's data folders itself and makes it the
// font the scene's "Arial" resolves to.
#pragma once

#include <QString>
#include <QStringList>

namespace SceneFont {

inline constexpr char kSceneFamily[] = "Arial";
inline constexpr char kFamily[] = "Liberation Sans";
inline constexpr char kPackage[] = "fonts-liberation2";

// dataDirs are searched in order (QStandardPaths' GenericDataLocation).
// False, with the reason in *error, when a font file is missing or unusable;
// the scene then draws with whatever fontconfig offers.
bool install(const QStringList &dataDirs, QString *error);

} // namespace SceneFont
