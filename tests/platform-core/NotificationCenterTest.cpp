/*
 * Covers two ways of running code elsewhere: observers called by a NotificationCenter, and
 * closures handed to the main thread. Posting calls the matching handlers before it returns, which
 * is why the results are checked without an event loop. A worker's closure, in contrast, needs the
 * main thread's event loop to be running.
 */
#include "NotificationCenter.h"
#include "MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(NotificationCenter, DeliversByNameAndSenderOnThePostingThread)
{
    NotificationCenter center;
    int sender = 0, other = 0;
    QStringList seen;
    const auto any = center.addObserver(QStringLiteral("a"), nullptr, [&](const Notification &n) {
        seen << QStringLiteral("any:") + n.userInfo.value(QStringLiteral("k")).toString();
    });
    center.addObserver(QStringLiteral("a"), &sender,
                       [&](const Notification &) { seen << QStringLiteral("sender"); });
    center.addObserver(QStringLiteral("b"), nullptr,
                       [&](const Notification &) { seen << QStringLiteral("b"); });

    // Only the observer with a null sender matches here, since &other is not &sender; the second
    // post reaches both, in the order they were added.
    center.post(QStringLiteral("a"), &other, {{QStringLiteral("k"), 1}});
    center.post(QStringLiteral("a"), &sender, {{QStringLiteral("k"), 2}});
    center.removeObserver(any);
    center.post(QStringLiteral("a"), &sender);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("any:1"), QStringLiteral("any:2"), QStringLiteral("sender"),
                                 QStringLiteral("sender")}));
}

TEST(NotificationCenter, AHandlerMayRemoveItselfAndPostAgain)
{
    NotificationCenter center;
    int calls = 0;
    // Declared ahead of the call because the handler captures it by reference and reads it only
    // once addObserver() has returned the token.
    NotificationCenter::Token token = 0;
    token = center.addObserver(QStringLiteral("once"), nullptr, [&](const Notification &) {
        ++calls;
        // Has to come before the nested post, which would otherwise call this handler again
        // without end.
        center.removeObserver(token);
        center.post(QStringLiteral("once"));
    });
    center.post(QStringLiteral("once"));
    EXPECT_EQ(calls, 1);
}

TEST(MainThread, RunsInlineOnTheMainThreadAndWaitsFromAWorker)
{
    bool ranOnMain = false;
    invokeOnMainAndWait([&] { ranOnMain = QThread::currentThread() == qApp->thread(); });
    EXPECT_TRUE(ranOnMain);

    ranOnMain = false;
    bool doneBeforeReturn = false;
    QThread *worker = QThread::create([&] {
        invokeOnMainAndWait([&] { ranOnMain = QThread::currentThread() == qApp->thread(); });
        // Copied on the worker straight after the call, so it is true only if the call waited for
        // the closure.
        doneBeforeReturn = ranOnMain;
    });
    QObject::connect(worker, &QThread::finished, qApp, &QCoreApplication::quit);
    worker->start();
    QCoreApplication::exec();
    // finished is emitted while the thread is still winding down, and deleting a QThread that is
    // still running aborts the program.
    worker->wait();
    delete worker;
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(doneBeforeReturn);
}

}   // namespace
