// The range of every value a profile holds for a device, checked when a
// profile is read for sending and when a file is taken in as a profile.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

namespace ProfileValues {

// Whether key is one a profile holds (mouse or keyboard).
bool isKnownKey(const QString &key);
// Whether the stored text elements of key are within the key's range; a
// key this table does not know is never valid.
bool isValid(const QString &key, const QStringList &elements);
// A file is a profile when at least one known key holds a valid value.
bool holdsProfile(const QSettings &settings);

} // namespace ProfileValues
