#pragma once

#include <QEvent>

// A custom event carrying one code; 2177 starts the scene.
class UserEvent : public QEvent {
public:
    static constexpr int kStartScene = 2177;
    explicit UserEvent(int code) : QEvent(QEvent::User), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};
