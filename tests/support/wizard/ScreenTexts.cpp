#include "ScreenTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

namespace {

// Keys are upper-case words joined by underscores ("BTN_NEXT", "INST_TXT_WIFI_Option") or "WS" and
// eight digits ("WS01000010").
bool containsKey(const QString &text)
{
    static const QRegularExpression key(
        QStringLiteral("(?<!\\w)([A-Z][A-Z0-9]*(_[A-Za-z0-9]+)+|WS[0-9]{8})(?!\\w)"));
    return key.match(text).hasMatch();
}

class Walker
{
public:
    explicit Walker(const QWidget *window) : window(window) {}

    void check(const QObject *where, const QString &what, const QString &text, bool mayBeEmpty = false)
    {
        // The mayBeEmpty flag excuses a blank text but not a key, which is reported in either
        // case.
        if ((text.trimmed().isEmpty() && !mayBeEmpty) || containsKey(text))
            faults.append(
                QStringLiteral("%1 %2 %3: \"%4\"")
                    .arg(QLatin1String(where->metaObject()->className()), where->objectName(), what, text));
    }

    void menu(const QObject *owner, const QList<QAction *> &actions)
    {
        for (const QAction *action : actions) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            check(owner, QStringLiteral("menu item"), action->text());
            if (action->menu())
                menu(action->menu(), action->menu()->actions());
        }
    }

    void widget(const QWidget *w)
    {
        if (w->isWindow())
            check(w, QStringLiteral("window title"), w->windowTitle());
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            const bool picture = !label->pixmap().isNull() || label->movie();
            check(w, QStringLiteral("text"), label->text(), picture);
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            check(w, QStringLiteral("text"), button->text(), !button->icon().isNull());
        } else if (const auto *edit = qobject_cast<const QTextEdit *>(w)) {
            // An editable field may be empty, since its content is the user's to fill in; a
            // read-only one has to show something.
            check(w, QStringLiteral("text"), edit->toPlainText(), !edit->isReadOnly());
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
            check(w, QStringLiteral("text"), plain->toPlainText(), !plain->isReadOnly());
        } else if (const auto *bar = qobject_cast<const QMenuBar *>(w)) {
            menu(w, bar->actions());
        } else if (const auto *header = qobject_cast<const QHeaderView *>(w)) {
            // A header without a model has no texts to ask for, and hidden sections are passed
            // over as the user does not see them.
            if (header->model())
                for (int section = 0; section < header->count(); ++section)
                    if (!header->isSectionHidden(section))
                        check(w, QStringLiteral("header %1").arg(section),
                              header->model()->headerData(section, header->orientation()).toString());
        }
        // These two tests stand outside the chain above because a button has already taken its
        // QAbstractButton branch there, for its own text.
        if (const auto *tool = qobject_cast<const QToolButton *>(w); tool && tool->menu())
            menu(tool->menu(), tool->menu()->actions());
        if (const auto *push = qobject_cast<const QPushButton *>(w); push && push->menu())
            menu(push->menu(), push->menu()->actions());
    }

    void walk()
    {
        widget(window);
        // isVisibleTo tells whether the child would show if the window did, so a window that is
        // not on screen can be checked as well.
        for (const QWidget *child : window->findChildren<const QWidget *>())
            if (child->isVisibleTo(window))
                widget(child);
    }

    const QWidget *window;
    QStringList faults;
};

}   // namespace

QStringList rawScreenTexts(const QWidget *window)
{
    Walker walker(window);
    walker.walk();
    return walker.faults;
}

namespace {

QStringList shownWidgets(const QWidget *window, const std::function<bool(const QWidget *)> &fault)
{
    QStringList faults;
    for (const QWidget *child : window->findChildren<const QWidget *>())
        if (child->isVisibleTo(window) && fault(child))
            faults.append(QStringLiteral("%1 %2").arg(QLatin1String(child->metaObject()->className()),
                                                      child->objectName()));
    return faults;
}

}   // namespace

QStringList unnamedPictures(const QWidget *window)
{
    return shownWidgets(window, [](const QWidget *w) {
        // Qt's own parts (a message box's icon, a menu bar's extension) are described by the
        // widget that holds them.
        if (!w->accessibleName().trimmed().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            return false;
        if (const auto *label = qobject_cast<const QLabel *>(w))
            return !label->pixmap().isNull() || label->movie();
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            return !button->icon().isNull() && button->text().trimmed().isEmpty();
        return false;
    });
}

QStringList clippedTexts(const QWidget *window)
{
    return shownWidgets(window, [](const QWidget *w) {
        const auto *label = qobject_cast<const QLabel *>(w);
        if (label && label->wordWrap())
            return label->height() < label->heightForWidth(label->width());
        if (label || qobject_cast<const QAbstractButton *>(w))
            return w->width() < w->minimumSizeHint().width() || w->height() < w->minimumSizeHint().height();
        // A table column that does not take the room left over is as wide as its texts.
        if (const auto *table = qobject_cast<const QTableView *>(w)) {
            const QHeaderView *header = table->horizontalHeader();
            for (int column = 0; column < header->count(); ++column)
                if (!header->isSectionHidden(column) &&
                    header->sectionResizeMode(column) != QHeaderView::Stretch &&
                    table->columnWidth(column) <
                        static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(column))
                    return true;
        }
        return false;
    });
}

QStringList buttonsWithoutShortcut(const QWidget *window)
{
    static const QRegularExpression mnemonic(QStringLiteral("&[^&]"));
    return shownWidgets(window, [window](const QWidget *w) {
        const auto *button = qobject_cast<const QPushButton *>(w);
        // Flat buttons are links in the text, reached with Tab like any link.
        if (!button || button->isFlat() || button->window() != window || button->text().trimmed().isEmpty())
            return false;
        return !QString(button->text()).remove(QLatin1String("&&")).contains(mnemonic);
    });
}
