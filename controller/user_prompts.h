// What the operations need from a person: file names and answers to warning
// boxes. The window shows dialogs; a command-line front end answers from its
// arguments.
#pragma once

#include <QString>

class UserPrompts {
public:
    enum class Location { Desktop, Pictures };

    virtual ~UserPrompts() = default;
    // Empty when cancelled.
    virtual QString openFileName(const QString &caption, Location start, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, Location start, const QString &filter) = 0;
    // A modal warning with one OK button.
    virtual void warning(const QString &title, const QString &text) = 0;
    // A modal warning with OK and Cancel, Cancel the default; true for OK.
    virtual bool confirm(const QString &title, const QString &text) = 0;
};
