#pragma once
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// An X server (Xvfb) of the test's own, for programs started as child processes and driven from
// outside with xdotool as a user would. The server is ended by its PID when the object goes.
class XDisplay
{
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // Starts the server; empty on success, else why not.
    QString start();
    // ":N", the value of DISPLAY for the programs on this server.
    QString name() const { return display; }

    // The visible top-level windows whose title matches `pattern` (a regular expression).
    QStringList windows(const QString &pattern) const;
    // Clicks at a point of `window`; a negative coordinate counts from its right or bottom edge.
    bool click(const QString &window, int x, int y) const;
    // Whether the server shows `window` itself at its middle, no other window over it there; the
    // pointer is moved there.
    bool isOnTop(const QString &window) const;
    // Presses keys ("Tab", "space", "Escape") with the window focused.
    bool keys(const QString &window, const QStringList &keys) const;
    // Saves a picture of the whole screen.
    bool savePicture(const QString &path) const;
    // What the server shows of `window`; a null image when it cannot be read.
    QImage picture(const QString &window) const;

    // One xdotool command against this server: its output, or nullopt when it failed.
    std::optional<QString> xdotool(const QStringList &arguments) const;

private:
    std::optional<QSize> size(const QString &window) const;

    QProcess server;
    QString display;
};

// Polls `condition` every 100 ms from any thread, up to `milliseconds`.
bool pollUntil(const std::function<bool()> &condition, int milliseconds);
