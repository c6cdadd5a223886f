#pragma once
#include "DnssdBrowser.h"
#include "DnssdService.h"

#include <QString>
#include <cstdint>
#include <memory>

// The browser flag that marks a withdrawal.
constexpr uint32_t kQNNetServiceFlagRemove = 8;

// Where browsing and resolving report to. A null entry is skipped.
struct QNNetServiceCallbacks
{
    void (*add)(const DnssdServicePtr &service, uint32_t flags) = nullptr;
    void (*remove)(const DnssdServicePtr &service, uint32_t flags) = nullptr;
    void (*resolved)(const DnssdServicePtr &service) = nullptr;
};

// Starts browsing `type` in `domain` ("" for the default domains) on the calling thread's event
// loop. 0 on success; 1 with `browser` reset when the browse cannot start or `type` is null.
int QNNetServiceBrowserStart(std::unique_ptr<DnssdBrowser> &browser, const QString &domain,
                             const QString &type, const QNNetServiceCallbacks *callbacks);
// 0, or 1 for a null browser.
int QNNetServiceBrowserStop(DnssdBrowser *browser);
// Cancels any resolution of `service` and resolves it anew; a failed resolution is tried again with
// a growing delay and a cap. 0, or 1 for a null service.
int QNNetServiceStartResolve(const DnssdServicePtr &service, const QNNetServiceCallbacks *callbacks);
// 0, or 1 for a null service.
int QNNetServiceCancelResolve(const DnssdServicePtr &service);
